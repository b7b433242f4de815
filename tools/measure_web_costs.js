// Measures what the browser page costs, in Debian's chromium, headless, on this machine:
//   node tools/measure_web_costs.js [dist/web] [seconds]
// - transfer: every file of the page gzipped (what a host that compresses sends);
// - navigation to the introduction's first line drawn (the program's reading of the
//   frame it handed to the canvas), in the page's own clock;
// - CPU of all the browser's processes while the game waits on the introduction, and at
//   the prompt (where the countdown redraws its clock), as % of one core, beside the
//   same browser with an empty page, and after the game has ended;
// - the WebAssembly memory (fixed) and the program's heap at the prompt, after 50 and
//   after 500 turns.
// The page is served by tools/serve_web.py with the isolation headers. Nothing here is a
// test: it prints the numbers, and the limits beside them.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const root = path.resolve(__dirname, '..');
const puppeteer = require(path.join(root, 'tests/web/node_modules/puppeteer-core'));
const folder = path.resolve(process.argv[2] || path.join(root, 'dist/web'));
const seconds = Number(process.argv[3] || 10);
const CLOCK_TICKS = 100;  // per second, as /proc counts them

function gzippedBytes() {
  let total = 0;
  for (const name of fs.readdirSync(folder)) {
    total += zlib.gzipSync(fs.readFileSync(path.join(folder, name)), { level: 9 }).length;
  }
  return total;
}

// The CPU ticks of a process and every process below it.
function treeTicks(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push({ pid: Number(entry), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch (e) { /* the process ended meanwhile */ }
  }
  let total = 0;
  const walk = (p) => {
    for (const child of children.get(p) || []) {
      total += child.ticks;
      walk(child.pid);
    }
  };
  walk(pid);
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    total += Number(fields[11]) + Number(fields[12]);
  } catch (e) { /* gone */ }
  return total;
}

async function cpuPercent(pid, ms) {
  const before = treeTicks(pid);
  await new Promise((r) => setTimeout(r, ms));
  return (100 * (treeTicks(pid) - before)) / CLOCK_TICKS / (ms / 1000);
}

const screen = (page) => page.evaluate(() => MarrowickPage.screenText());
async function waitScreen(page, text) {
  await page.waitForFunction((t) => MarrowickPage.screenText().includes(t), { timeout: 20000, polling: 20 }, text);
}

async function main() {
  const server = spawn('python3', [path.join(root, 'tools/serve_web.py'), '--port', '0', '--quiet', folder],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve) => server.stdout.once('data', (d) => resolve(String(d).trim())));
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'] });
  const pid = browser.process().pid;
  const page = await browser.newPage();
  // What the browser costs with an empty page, for comparison, once its start is over.
  await new Promise((r) => setTimeout(r, 3000));
  const blankCpu = await cpuPercent(pid, seconds * 1000);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => typeof MarrowickPage !== 'undefined' &&
    MarrowickPage.isRunning() && MarrowickPage.screenText().includes('Long ago'), { polling: 'raf', timeout: 20000 });
  const firstLineMs = await page.evaluate(() => performance.now());
  const introCpu = await cpuPercent(pid, seconds * 1000);
  for (let i = 0; i < 10 && !(await screen(page)).includes('If you are stuck'); ++i) {
    await page.keyboard.press('Space');
    await new Promise((r) => setTimeout(r, 300));
  }
  await waitScreen(page, 'If you are stuck just type HELP.');
  const promptCpu = await cpuPercent(pid, seconds * 1000);
  const memory = () => page.evaluate(() => ({ wasm: HEAP8.length, heap: Module._mw_web_heap_bytes() }));
  const atPrompt = await memory();
  const heaps = {};
  for (let turn = 1; turn <= 500; ++turn) {
    const [command, text] = turn % 2 ? ['s', 'An eerie silence'] : ['n', 'The smell of death hangs'];
    await page.keyboard.type(command);
    await page.keyboard.press('Enter');
    await waitScreen(page, text);
    if (turn === 50 || turn === 500) heaps[turn] = await memory();
  }
  // The game ended: the page's workers are stopped.
  await page.click('#close');
  await page.waitForFunction(() => !document.getElementById('ended').hidden, { timeout: 20000 });
  const endedCpu = await cpuPercent(pid, seconds * 1000);
  await browser.close();
  server.kill();
  const kb = (b) => (b / 1024).toFixed(1) + ' KB';
  console.log(`transfer, gzipped:              ${kb(gzippedBytes())} (at most 500 KB)`);
  console.log(`navigation to first line drawn: ${firstLineMs.toFixed(0)} ms (at most 1000 ms)`);
  console.log(`CPU with an empty page:          ${blankCpu.toFixed(1)} % of a core (the browser alone)`);
  console.log(`CPU waiting on the introduction: ${introCpu.toFixed(1)} % of a core (at most 3 %)`);
  console.log(`CPU at the prompt:               ${promptCpu.toFixed(1)} % of a core (at most 8 %)`);
  console.log(`CPU after the game ended:        ${endedCpu.toFixed(1)} % of a core`);
  console.log(`WebAssembly memory:             ${kb(atPrompt.wasm)} at the prompt, ` +
    `${kb(heaps[500].wasm)} after 500 turns (fixed)`);
  console.log(`heap in use:                    ${kb(atPrompt.heap)} at the prompt, ${kb(heaps[50].heap)} ` +
    `after 50 turns, ${kb(heaps[500].heap)} after 500 turns`);
}

main().catch((e) => { console.error(e); process.exit(1); });
