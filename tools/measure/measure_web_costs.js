// Measures what the browser page costs, in Debian's chromium (or firefox-esr), headless,
// on this machine:
//   node tools/measure/measure_web_costs.js [--engine=chromium|firefox] [--threads] [dist/web] [seconds]
// - transfer: every file of the page gzipped (what a host that compresses sends);
// - navigation to the introduction's first line drawn (the program's reading of the
//   frame it handed to the canvas), in the page's own clock;
// - CPU of all the browser's processes while the game waits on the introduction, and at
//   the prompt (where the countdown redraws its clock; its first window apart from the
//   next, which holds no cost of arriving there), as % of one core, beside the
//   same browser with an empty page, with a page that does nothing but change a band of
//   a canvas as often as the prompt's clock does (what showing those frames costs this
//   browser here and now, whoever draws them), and after the game has ended;
// - the WebAssembly memory (fixed) and the program's heap at the prompt, after 50 and
//   after 500 turns.
// The prompt's cost is also given as a ratio to the clock band's, measured in the same run
// and the same browser (the goal: at most 1.2).
// With --threads, each CPU figure is followed by the threads that spent it (by process
// type and thread name) and how often each woke.
// The page is served by tools/run/serve_web.py with the isolation headers. Nothing here is
// a test: it prints the numbers, and the limits beside them.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const root = path.resolve(__dirname, '../..');
const puppeteer = require(path.join(root, 'tests/web/node_modules/puppeteer-core'));
const options = process.argv.slice(2).filter((a) => a.startsWith('--'));
const positional = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const folder = path.resolve(positional[0] || path.join(root, 'dist/web'));
const seconds = Number(positional[1] || 10);
const showThreads = options.includes('--threads');
const engineOption = options.find((o) => o.startsWith('--engine='));
const engine = engineOption ? engineOption.slice('--engine='.length) : 'chromium';
const ENGINES = {
  chromium: { executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'] },
  firefox: { browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true },
};
const CLOCK_TICKS = 100;  // per second, as /proc counts them

function gzippedBytes() {
  let total = 0;
  for (const name of fs.readdirSync(folder)) {
    total += zlib.gzipSync(fs.readFileSync(path.join(folder, name)), { level: 9 }).length;
  }
  return total;
}

// A /proc stat file: the command's name, and the fields after it (the state is [0]).
function readStat(file) {
  const stat = fs.readFileSync(file, 'utf8');
  return { name: stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')),
    fields: stat.slice(stat.lastIndexOf(')') + 2).split(' ') };
}

// The CPU ticks of a process and every process below it.
function treeTicks(pid) {
  let total = 0;
  for (const p of treePids(pid)) {
    try {
      const { fields } = readStat(`/proc/${p}/stat`);
      total += Number(fields[11]) + Number(fields[12]);
    } catch (e) { /* the process ended meanwhile */ }
  }
  return total;
}

// Per thread of the tree: "process type:thread name" -> [CPU ticks, voluntary switches].
function threadTicks(pid) {
  const threads = new Map();
  for (const p of treePids(pid)) {
    let type = 'browser';
    try {
      const found = /--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${p}/cmdline`, 'utf8'));
      if (found) type = found[1];
      for (const t of fs.readdirSync(`/proc/${p}/task`)) {
        const { name, fields } = readStat(`/proc/${p}/task/${t}/stat`);
        const status = fs.readFileSync(`/proc/${p}/task/${t}/status`, 'utf8');
        const switches = Number(/voluntary_ctxt_switches:\s+(\d+)/.exec(status)[1]);
        const key = `${type}:${name.replace(/\d+$/, '')}`;
        const [ticks, wakes] = threads.get(key) || [0, 0];
        threads.set(key, [ticks + Number(fields[11]) + Number(fields[12]), wakes + switches]);
      }
    } catch (e) { /* the process or thread ended meanwhile */ }
  }
  return threads;
}

function treePids(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const parent = Number(readStat(`/proc/${entry}/stat`).fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch (e) { /* the process ended meanwhile */ }
  }
  const all = [];
  const walk = (p) => { all.push(p); for (const c of children.get(p) || []) walk(c); };
  walk(pid);
  return all;
}

const threadReports = [];
async function cpuPercent(pid, ms, what) {
  const before = treeTicks(pid);
  const threadsBefore = showThreads ? threadTicks(pid) : null;
  await new Promise((r) => setTimeout(r, ms));
  const percent = (100 * (treeTicks(pid) - before)) / CLOCK_TICKS / (ms / 1000);
  if (showThreads) {
    const rows = [];
    for (const [key, [ticks, wakes]] of threadTicks(pid)) {
      const [ticks0, wakes0] = threadsBefore.get(key) || [0, 0];
      rows.push([key, (100 * (ticks - ticks0)) / CLOCK_TICKS / (ms / 1000), (wakes - wakes0) / (ms / 1000)]);
    }
    rows.sort((a, b) => b[1] - a[1] || b[2] - a[2]);
    threadReports.push(`  ${what}: ` + rows.filter((r) => r[1] > 0 || r[2] >= 1).slice(0, 10)
      .map(([k, c, w]) => `${k} ${c.toFixed(1)}% ${w.toFixed(0)}/s`).join(', '));
  }
  return percent;
}

// A 640x480 canvas like the game's whose clock band (ten rows) changes 30 times a
// second, drawn as the page draws the game's frames; no program behind it.
const CLOCK_ALONE = `<!doctype html><body style="margin:0;background:#000">
<canvas id="c" width="640" height="480"></canvas><script>
const c = document.getElementById('c').getContext('2d', { alpha: false, desynchronized: true });
const image = c.createImageData(640, 480);
let n = 0;
setInterval(() => {
  n++;
  for (let i = 18 * 640 * 4; i < 28 * 640 * 4; i += 4) {
    image.data[i] = (n * 7 + i) & 255; image.data[i + 3] = 255;
  }
  c.putImageData(image, 0, 0, 0, 18, 640, 10);
}, 1000 / 30);
</script></body>`;

const screen = (page) => page.evaluate(() => MarrowickPage.screenText());
async function waitScreen(page, text) {
  await page.waitForFunction((t) => MarrowickPage.screenText().includes(t), { timeout: 20000, polling: 20 }, text);
}

async function main() {
  const server = spawn('python3', [path.join(root, 'tools/run/serve_web.py'), '--port', '0', '--quiet', folder],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve) => server.stdout.once('data', (d) => resolve(String(d).trim())));
  if (!ENGINES[engine]) throw new Error('no such engine: ' + engine);
  const browser = await puppeteer.launch(ENGINES[engine]);
  const pid = browser.process().pid;
  const page = await browser.newPage();
  // What the browser costs with an empty page, for comparison, once its start is over.
  await new Promise((r) => setTimeout(r, 3000));
  const blankCpu = await cpuPercent(pid, seconds * 1000, 'empty page');
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => typeof MarrowickPage !== 'undefined' &&
    MarrowickPage.isRunning() && MarrowickPage.screenText().includes('Long ago'), { polling: 'raf', timeout: 20000 });
  const firstLineMs = await page.evaluate(() => performance.now());
  const introCpu = await cpuPercent(pid, seconds * 1000, 'introduction');
  for (let i = 0; i < 10 && !(await screen(page)).includes('If you are stuck'); ++i) {
    await page.keyboard.press(' ');  // the space bar (Firefox's driver knows no "Space")
    await new Promise((r) => setTimeout(r, 300));
  }
  await waitScreen(page, 'If you are stuck just type HELP.');
  // The first window at the prompt also holds what arriving there costs once (the
  // browser compiling the code that became hot, the last lines told); the next is the
  // prompt as a player who stops to think keeps it.
  const promptFirstCpu = await cpuPercent(pid, seconds * 1000, 'prompt, first window');
  const promptCpu = await cpuPercent(pid, seconds * 1000, 'prompt, next window');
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
  const endedCpu = await cpuPercent(pid, seconds * 1000, 'ended');
  // Last, in a tab of its own: a page measured before the game's left the browser busier
  // for a while after it had gone.
  const clockAlone = await browser.newPage();
  await clockAlone.setContent(CLOCK_ALONE);
  await new Promise((r) => setTimeout(r, 1000));
  const clockAloneCpu = await cpuPercent(pid, seconds * 1000, 'clock band alone');
  await browser.close();
  server.kill();
  const kb = (b) => (b / 1024).toFixed(1) + ' KB';
  console.log(`engine:                         ${engine}`);
  console.log(`transfer, gzipped:              ${kb(gzippedBytes())} (at most 500 KB)`);
  console.log(`navigation to first line drawn: ${firstLineMs.toFixed(0)} ms (at most 1000 ms)`);
  console.log(`CPU with an empty page:          ${blankCpu.toFixed(1)} % of a core (the browser alone)`);
  console.log(`CPU waiting on the introduction: ${introCpu.toFixed(1)} % of a core (at most 3 %)`);
  console.log(`CPU at the prompt, first ${seconds} s:   ${promptFirstCpu.toFixed(1)} % of a core`);
  console.log(`CPU at the prompt, next ${seconds} s:    ${promptCpu.toFixed(1)} % of a core (at most 8 %)`);
  console.log(`CPU after the game ended:        ${endedCpu.toFixed(1)} % of a core`);
  console.log(`CPU, a clock band alone:         ${clockAloneCpu.toFixed(1)} % of a core (no game: the browser showing 30 frames a second)`);
  console.log(`prompt / clock band alone:       ${(promptCpu / clockAloneCpu).toFixed(2)} (at most 1.2)`);
  console.log(`WebAssembly memory:             ${kb(atPrompt.wasm)} at the prompt, ` +
    `${kb(heaps[500].wasm)} after 500 turns (fixed)`);
  console.log(`heap in use:                    ${kb(atPrompt.heap)} at the prompt, ${kb(heaps[50].heap)} ` +
    `after 50 turns, ${kb(heaps[500].heap)} after 500 turns`);
  if (showThreads) console.log('threads (CPU, wake-ups):\n' + threadReports.join('\n'));
}

main().catch((e) => { console.error(e); process.exit(1); });
