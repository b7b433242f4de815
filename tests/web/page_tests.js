// The browser page played in Debian's chromium or firefox-esr, headless, driven by
// puppeteer-core (Chromium through its DevTools protocol, Firefox through WebDriver BiDi):
// node page_tests.js <dist-web> <test-page> <serve_web.py> <group> [chromium|firefox]
// The screen is read as text from the canvas's pixels (the test page's reader) and from
// the program's own reading; the story from the live region's DOM. One browser serves a
// group; every wait is on a condition, bounded in time.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [distWeb, testPage, server, group, engine = 'chromium'] = process.argv.slice(2);
const ENGINES = {
  chromium: { executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'] },
  firefox: { browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true },
};
const WAIT_MS = 20000;
const TEN_MINUTES_MS = 10 * 60 * 1000;
const LEFT_SHIFT = 100304;
// The space bar by its character: Firefox's driver (WebDriver BiDi) knows no key named
// "Space", and the character is the same key in both.
const SPACE = ' ';  // the keyboard model's code of the left Shift key

// ---- servers and the browser ---------------------------------------------------------

const servers = [];
function serve(folder, plain) {
  const args = [server, '--port', '0', '--quiet'].concat(plain ? ['--plain'] : [], [folder]);
  const child = spawn('python3', args, { stdio: ['ignore', 'pipe', 'inherit'] });
  servers.push(child);
  return new Promise((resolve, reject) => {
    child.stdout.once('data', (data) => resolve(String(data).trim()));
    child.once('exit', (code) => reject(new Error('the server ended with ' + code)));
  });
}

let browser;
async function newPage(url) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.setViewport({ width: 1400, height: 1000 });
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// ---- reading the page ------------------------------------------------------------------

// The program's reading of the frame it composed.
const screenText = (page) => page.evaluate(() => MarrowickPage.screenText());

// The canvas's pixels read as text (the test page only).
function canvasText(page) {
  return page.evaluate(() => {
    if (!MarrowickPage.isRunning()) return '';
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const at = Module._malloc(data.length);
    HEAPU8.set(data, at);
    const text = UTF8ToString(Module._mw_test_read_canvas(at, canvas.width, canvas.height));
    Module._free(at);
    return text;
  });
}

const storyLines = (page) =>
  page.evaluate(() => [...document.querySelectorAll('#story p')].map((p) => p.textContent));

async function waitFor(what, check, ms = WAIT_MS) {
  const end = Date.now() + ms;
  let last;
  for (;;) {
    // A page that navigates (a reload) has no context to evaluate in for a moment.
    last = await check().catch(() => false);
    if (last) return last;
    if (Date.now() > end) throw new Error('waited in vain for ' + what);
    await new Promise((r) => setTimeout(r, 50));
  }
}

async function waitScreen(page, text, read = screenText) {
  try {
    return await waitFor(`"${text}" on the screen`, async () => {
      const s = await read(page);
      return s.includes(text) ? s : false;
    });
  } catch (e) {
    throw new Error(e.message + '; the screen shows:\n' + (await read(page).catch(() => '')));
  }
}

// The text view's log, line by line.
const logLines = (page) =>
  page.evaluate(() => [...document.querySelectorAll('#transcript p')].map((p) => p.textContent));

// Waits until the log's lines pass `test`; a failure shows the log.
function waitForLog(page, what, test) {
  return waitFor(what, async () => test(await logLines(page)))
    .catch(async (e) => { throw new Error(e.message + ': ' + JSON.stringify(await logLines(page).catch(() => []))); });
}

const ended = (page) => page.evaluate(() => !document.getElementById('ended').hidden);

async function waitEnded(page) {
  await waitFor('the end of the game', () => ended(page));
  const text = await page.evaluate(() => document.getElementById('ended-text').textContent);
  if (!text.includes('The game has ended')) throw new Error('the end says: ' + text);
}

// ---- playing ---------------------------------------------------------------------------

// The command reader throws away the keys typed before it began (those typed while the
// turn was drawn). Its clock is drawn only by its passes, after that, so keys typed once
// the clock has ticked are read. A clock that has not ticked yet may be the last turn's.
async function waitReading(page) {
  let first;
  await waitFor('the command reader\'s clock ticking', async () => {
    const clock = (await screenText(page)).match(/\d+:\d\d\.\d\d\d/);
    if (!clock) return false;
    if (first === undefined) first = clock[0];
    return clock[0] !== first;
  }).catch(async (e) => { throw new Error(e.message + '; the screen shows:\n' + (await screenText(page).catch(() => ''))); });
}

async function say(page, command) {
  await waitReading(page);
  await page.keyboard.type(command, { delay: 20 });
  await page.keyboard.press('Enter');
}

// Space until the hint shows: the introduction's screens.
async function pastIntroduction(page) {
  await waitScreen(page, 'Long ago a world was made by man');
  await waitFor('the game past its introduction', async () => {
    if ((await screenText(page)).includes('If you are stuck just type HELP.')) return true;
    await page.keyboard.press(SPACE);
    return false;
  });
  await waitReading(page);
}

async function pressUntil(page, key, text) {
  return waitFor(`"${text}" after ${key}`, async () => {
    const s = await screenText(page);
    if (s.includes(text)) return s;
    await page.keyboard.press(key);
    return false;
  });
}

const WALK = [['s', 'An eerie silence'], ['s', 'There is not a soul'], ['w', 'The dead silence'],
  ['s', 'You cross the silent street'], ['e', 'A normal life was all'], ['e', 'You stand in fear']];

async function walkToMonster(page) {
  for (const [step, text] of WALK) {
    await say(page, step);
    await waitScreen(page, text);
  }
}

function expect(condition, what) {
  if (!condition) throw new Error(what);
}

// ---- the cases -------------------------------------------------------------------------

const cases = {};
let urls;

// The page players get: the introduction on the canvas and in the live region, the
// title, a walk by the shortest way, the win and the end of the game.
cases.win = async () => {
  const page = await newPage(urls.dist);
  expect((await page.title()) === 'Marrowick', 'the page title is ' + (await page.title()));
  expect(await page.evaluate(() => self.crossOriginIsolated), 'the page is not isolated');
  await waitFor('the introduction in the live region', async () =>
    (await storyLines(page)).includes('and win back the normal life you once had.'));
  await pastIntroduction(page);
  await walkToMonster(page);
  await say(page, 'use crowbar');
  await waitScreen(page, 'On what?');
  await pressUntil(page, SPACE, 'You walk home through the ruins');
  try {
  await waitFor('the win in the live region', async () =>
    (await storyLines(page)).some((l) => l.startsWith('You walk home through the ruins')));
  } catch (e) { throw new Error(e.message + ': ' + JSON.stringify(await storyLines(page))); }
  await pressUntil(page, 'Enter', 'Press any key to continue');
  await page.keyboard.press('x');
  await waitEnded(page);
  const told = await storyLines(page);
  const lines = told.filter((l) => l.length > 20);
  expect(new Set(lines).size === lines.length, 'a line was told twice: ' + JSON.stringify(told));
  expect(!told.some((l) => /^>?\s*USE CROWBAR$/.test(l.trim())),
    'the typed command was read back: ' + JSON.stringify(told));
  expect(!told.some((l) => /\d+:\d\d\.\d\d\d/.test(l)), 'a clock tick was told: ' + JSON.stringify(told));
  expect(page.errors.length === 0, 'page errors: ' + page.errors.join('; '));
  await page.close();
};

// The live region tells the story once, in words: {Space within 0.1 s of the
// introduction -> its lines all the same}, {a move -> the room's line and its exits, once},
// {HELP and back -> nothing the screen had told already}, {QUIT -> no clock, running or
// stopped}.
cases.liveRegion = async () => {
  const page = await newPage(urls.test);
  const lines = () => storyLines(page);
  const since = async (line) => { const told = await lines(); return told.slice(told.lastIndexOf(line) + 1); };
  const told = (line) => waitFor(`"${line}" in the live region`, async () => (await lines()).includes(line))
    .catch(async (e) => { throw new Error(e.message + ': ' + JSON.stringify(await lines())); });
  await waitScreen(page, 'and win back the normal life you once had.');
  await page.keyboard.press(SPACE);
  await told('and win back the normal life you once had.');
  await pressUntil(page, SPACE, 'If you are stuck just type HELP.');
  await told('If you are stuck just type HELP.');

  await say(page, 's');
  await told('An eerie silence settles over the empty lane.');
  const move = await since('If you are stuck just type HELP.');
  const count = (line) => move.filter((l) => l === line).length;
  expect(count('Exits: north, east, south.') === 1 && count('An eerie silence settles over the empty lane.') === 1,
    'the move told: ' + JSON.stringify(move));

  await say(page, 'help');
  await told('PRESS ANY KEY...');
  await pressUntil(page, SPACE, 'If you are stuck just type HELP.');
  await say(page, 'quit');
  await told('Press any key to continue');
  const back = await since('PRESS ANY KEY...');
  expect(back.length === 1, 'after HELP the live region told again: ' + JSON.stringify(back));
  const all = await lines();
  expect(!all.some((l) => /\d:\d\d/.test(l)), 'a clock was told: ' + JSON.stringify(all));
  await page.keyboard.press(SPACE);
  await waitEnded(page);
  await page.close();
};

// The text view plays the winning walkthrough typed into its command field; its log is the
// line mode's transcript of the same walkthrough (tests/e2e/plain_win.*), and the time left
// asked for by its button answers.
cases.textView = async () => {
  const page = await newPage(urls.test);
  const log = () => logLines(page);
  const logHas = (what, test) => waitForLog(page, what, (lines) => lines.some(test));
  await page.click('#view-toggle');
  expect(await page.evaluate(() => !document.getElementById('text-view').hidden &&
    document.activeElement.id === 'command'), 'the text view is not shown with its field focused');
  await logHas('the introduction in the log', (l) => l.startsWith('Long ago a world'));
  const e2e = path.join(__dirname, '..', 'e2e');
  const walkthrough = fs.readFileSync(path.join(e2e, 'plain_win.walkthrough'), 'utf8').split('\n');
  walkthrough.pop();  // the file ends with a line end
  for (const line of walkthrough) {
    await page.type('#command', line);
    await page.keyboard.press('Enter');
  }
  await waitEnded(page).catch(async (e) => {
    throw new Error(e.message + ': ' + JSON.stringify(await log()) + '\nscreen:\n' + (await screenText(page)));
  });
  const expected = fs.readFileSync(path.join(e2e, 'plain_win.transcript'), 'utf8').split('\n');
  expected.pop();
  const told = (await log()).map((l) => (l.startsWith('Time left: ') ? l.replace(/[0-9]/g, '#') : l));
  expect(JSON.stringify(told) === JSON.stringify(expected),
    'the log differs from the line mode\'s transcript: ' + JSON.stringify(told));
  await page.close();

  const again = await newPage(urls.test);
  await again.waitForFunction(() => !document.getElementById('text-view').hidden, { timeout: WAIT_MS });
  await waitScreen(again, 'Long ago a world was made by man');
  await pressUntil(again, 'Enter', 'If you are stuck just type HELP.');
  // Asked once the log has told the hint, as a player reading it would ask: the first
  // frames with the hint come before the command reader has drawn its clock, and then
  // the answer is rightly that no clock is on the screen.
  await waitForLog(again, 'the hint in the log', (lines) => lines.includes('If you are stuck just type HELP.'));
  await again.click('#time-left');
  await waitForLog(again, 'the time left in the log',
    (lines) => lines.some((l) => /^Time left: \d+:\d\d\.\d\d\d$/.test(l)));
  // Back to the screen view, which the next visit keeps.
  await again.click('#view-toggle');
  expect(await again.evaluate(() => document.getElementById('text-view').hidden &&
    localStorage.getItem('marrowick-view') === 'screen'), 'the screen view was not chosen');
  await again.close();
};

// The canvas shows what the program composed: both read the same text.
cases.canvas = async () => {
  const page = await newPage(urls.test);
  await waitScreen(page, 'Long ago a world was made by man', canvasText);
  await pastIntroduction(page);
  await say(page, 'help');
  await waitScreen(page, 'HERE ARE SOME BASIC COMMANDS', canvasText);
  await pressUntil(page, SPACE, 'If you are stuck just type HELP.');
  await say(page, 'i');
  await waitScreen(page, 'A rusted old crowbar.', canvasText);
  const size = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const r = c.getBoundingClientRect();
    return { w: c.width, h: c.height, cw: r.width, ch: r.height, x: r.left, y: r.top };
  });
  // 1400 x 1000 holds 640 x 480 twice, centred.
  expect(size.cw === 2 * size.w && size.ch === 2 * size.h, 'not scaled 2x: ' + JSON.stringify(size));
  expect(Math.abs(size.x - (1400 - size.cw) / 2) <= 1, 'not centred: ' + JSON.stringify(size));
  await page.close();
};

cases.death = async () => {
  const page = await newPage(urls.test);
  await pastIntroduction(page);
  await say(page, 'run home');
  await waitScreen(page, 'Press any key to continue');
  expect((await screenText(page)).includes('The creature sliced you in two.'), 'no death text');
  await page.keyboard.press('a');
  await waitEnded(page);
  await page.close();
};

cases.quit = async () => {
  const page = await newPage(urls.test);
  await pastIntroduction(page);
  await say(page, 'quit');
  await waitFor('the end of the game after QUIT', async () => {
    if (await ended(page)) return true;
    await page.keyboard.press(SPACE);
    return false;
  });
  await waitEnded(page);
  await page.close();
};

// The countdown runs out (the test page moves the clocks ten minutes on).
cases.timeOut = async () => {
  const page = await newPage(urls.test);
  await pastIntroduction(page);
  await page.evaluate((ms) => Module._mw_test_skip_ms(ms), TEN_MINUTES_MS);
  await waitScreen(page, 'You remain in the ruins of the town.');
  await waitFor('the end of the game after the time-out', async () => {
    if (await ended(page)) return true;
    await page.keyboard.press(SPACE);
    return false;
  });
  await waitEnded(page);
  await page.close();
};

// The page's close button: the close request ends the game; Play again starts anew.
cases.closeButton = async () => {
  const page = await newPage(urls.test);
  await pastIntroduction(page);
  await page.click('#close');
  await waitEnded(page);
  await page.click('#again');
  await waitScreen(page, 'Long ago a world was made by man');
  await page.close();
};

// Waits for the page's message box and tells what it shows.
async function messageBox(page, what) {
  await waitFor(what, () => page.evaluate(() => document.getElementById('box').open));
  return page.evaluate(() => {
    const shown = (id) => !document.getElementById(id).hidden;
    return { caption: document.getElementById('box-caption').textContent,
      text: document.getElementById('box-text').textContent,
      yes: shown('box-yes'), no: shown('box-no'), ok: shown('box-ok') };
  });
}

async function errorDialog(answerWith) {
  const page = await newPage(urls.test + '?args=ERROR');
  const box = await messageBox(page, 'the error dialog');
  expect(box.yes && box.no && box.text.length > 0, 'not a Yes/No box: ' + JSON.stringify(box));
  await answerWith(page);
  return page;
}

cases.errorYes = async () => {
  const page = await errorDialog((p) => p.click('#box-yes'));
  await waitScreen(page, 'Long ago a world was made by man');
  await page.close();
};

cases.errorNo = async () => {
  const page = await errorDialog((p) => p.keyboard.press('n'));
  await waitEnded(page);
  await page.close();
};

// A key held when the dialog opens: its release goes to the dialog, and the game does not
// go on believing it held (Shift held would make every key typed after it a capital).
cases.keyHeldAcrossDialog = async () => {
  const page = await newPage(urls.test + '?args=SHIFT-ERROR');
  // Pressed (and repeated) until the game takes it: the dialog opens once it holds Shift.
  await waitFor('the error dialog with Shift held', async () => {
    if (await page.evaluate(() => document.getElementById('box').open)) return true;
    await page.keyboard.down('Shift');
    return false;
  });
  await page.keyboard.up('Shift');
  await page.click('#box-yes');
  await waitScreen(page, 'Long ago a world was made by man');
  const held = await page.evaluate((c) => Module._mw_test_key_is_down(c), LEFT_SHIFT);
  expect(held === 0, 'Shift is still held after the dialog');
  await page.close();
};

// The dialog is a proper modal: Tab, Shift+Tab and the arrows move among its buttons,
// Enter or Space answers with the one that has the focus.
cases.dialogFocus = async () => {
  const rows = [
    { keys: ['Tab', 'Enter'], focused: 'box-no', ends: true },
    { keys: ['ArrowRight', 'ArrowLeft', SPACE], focused: 'box-yes', ends: false },
    { keys: ['Tab', 'Tab', 'Enter'], focused: 'box-yes', ends: false },
  ];
  for (const row of rows) {
    const what = row.keys.join(' ');
    const page = await errorDialog(async (p) => {
      for (const key of row.keys.slice(0, -1)) await p.keyboard.press(key);
      const focused = await p.evaluate(() => document.activeElement.id);
      expect(focused === row.focused, `${what}: the focus is on ${focused}`);
      await p.keyboard.press(row.keys[row.keys.length - 1]);
    });
    if (row.ends) await waitEnded(page);
    else await waitScreen(page, 'Long ago a world was made by man');
    await page.close();
  }
};

// With site data blocked, the tab's storage throws: the game starts all the same.
cases.storageBlocked = async () => {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'sessionStorage', {
      get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
    });
  });
  await page.setViewport({ width: 1400, height: 1000 });
  await page.goto(urls.test, { waitUntil: 'load' });
  await waitScreen(page, 'Long ago a world was made by man');
  await page.close();
};

// The usage asked for on the command line (?args=--help) is the page's end, not the
// console's.
cases.usageOnThePage = async () => {
  const page = await newPage(urls.test + '?args=--help');
  await waitFor('the end of the program', () => ended(page));
  const text = await page.evaluate(() => document.getElementById('ended-text').textContent);
  expect(text.startsWith('Usage: marrowick') && text.includes('--scale N'), 'the end says: ' + text);
  await page.close();
};

// An integer division by zero in the script: the critical box, OK, and the game ends as
// the native builds end it (exit code 0), not with the page's own error.
cases.divisionByZero = async () => {
  const page = await newPage(urls.test + '?args=DIVIDE');
  const box = await messageBox(page, 'the division box');
  expect(box.caption === 'Critical Error' && box.text === 'Division by zero' && box.ok,
    'the box: ' + JSON.stringify(box));
  await page.click('#box-ok');
  await waitEnded(page);
  const text = await page.evaluate(() => document.getElementById('ended-text').textContent);
  expect(text === 'The game has ended.', 'the end says: ' + text);
  await page.close();
};

// Bursts of keys as fast as the browser sends them: each arrives once, in order.
cases.keyStorm = async () => {
  const page = await newPage(urls.test);
  await pastIntroduction(page);
  const bursts = ['the quick ', 'brown fox ', 'jumps over', ' a lazy do'];
  let typed = '';
  for (const burst of bursts) {
    await page.keyboard.type(burst);
    typed += burst;
    await waitScreen(page, typed.toUpperCase().trimEnd());
  }
  const screen = await screenText(page);
  expect(screen.split(typed.toUpperCase()).length === 2, 'the typed line is not there once');
  await page.close();
};

// Keys the browser would act on go to the game: Backspace edits the command line, F5
// does not reload the page, F1, F3 and the arrows do nothing of the browser's.
cases.browserKeys = async () => {
  const page = await newPage(urls.test);
  await pastIntroduction(page);
  await page.keyboard.type('lookx');
  await page.keyboard.press('Backspace');
  await page.evaluate(() => { window.stillTheSamePage = true; });
  for (const key of ['F5', 'F1', 'F3', 'ArrowDown', 'PageDown']) await page.keyboard.press(key);
  await page.keyboard.type('ed');
  await waitScreen(page, 'LOOKED');
  expect(await page.evaluate(() => window.stillTheSamePage === true), 'F5 reloaded the page');
  expect(page.errors.length === 0, 'page errors: ' + page.errors.join('; '));
  await page.close();
};

// Shift held as the page loses the focus is let go of in the game.
cases.focusLost = async () => {
  const page = await newPage(urls.test);
  await pastIntroduction(page);
  await page.keyboard.down('Shift');
  await waitFor('Shift held in the game', () => page.evaluate((c) => Module._mw_test_key_is_down(c), LEFT_SHIFT));
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await waitFor('Shift let go of', async () =>
    (await page.evaluate((c) => Module._mw_test_key_is_down(c), LEFT_SHIFT)) === 0);
  await page.keyboard.up('Shift');
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await say(page, 's');
  await waitScreen(page, 'An eerie silence');
  await page.close();
};

// Keys typed while the page is hidden (another tab in front) all arrive, and when it
// shows again the canvas is current.
cases.hiddenPage = async () => {
  const page = await newPage(urls.test);
  await pastIntroduction(page);
  const other = await browser.newPage();
  await other.bringToFront();
  expect(await page.evaluate(() => document.visibilityState) === 'hidden', 'the page is not hidden');
  await say(page, 's');
  await waitScreen(page, 'An eerie silence');
  await page.bringToFront();
  await other.close();
  await waitScreen(page, 'An eerie silence', canvasText);
  await page.close();
};

// The lock lights the browser reports with a key are the game's: Caps Lock on, then off.
const CAPS_LOCK_STATE = 100301;  // the keyboard model's code of the Caps Lock toggle
cases.lockKeys = async () => {
  const page = await newPage(urls.test);
  await pastIntroduction(page);
  for (const on of [true, false]) {
    await page.evaluate((caps) => {
      for (const type of ['keydown', 'keyup']) {
        window.dispatchEvent(new KeyboardEvent(type, { key: 'x', code: 'KeyX', modifierCapsLock: caps }));
      }
    }, on);
    await waitFor(`Caps Lock ${on ? 'on' : 'off'} in the game`, async () =>
      (await page.evaluate((c) => Module._mw_test_key_is_down(c), CAPS_LOCK_STATE)) === (on ? 1 : 0));
  }
  await page.close();
};

// A browser that cannot wait on shared memory from the page gets each frame by a message.
cases.framesByMessage = async () => {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.evaluateOnNewDocument(() => { delete Atomics.waitAsync; });
  await page.goto(urls.test, { waitUntil: 'load' });
  await pastIntroduction(page);
  await say(page, 's');
  await waitScreen(page, 'An eerie silence', canvasText);
  expect(page.errors.length === 0, 'page errors: ' + page.errors.join('; '));
  await page.close();
};

// A phone's on-screen keyboard: a tap on the screen focuses our text input, whose
// characters go to the game as key presses.
cases.phoneKeyboard = async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 1000, hasTouch: true });
  await page.goto(urls.test, { waitUntil: 'load' });
  await pastIntroduction(page);
  // A mouse's click leaves the keys on the screen; a tap brings up the phone's keyboard.
  await page.click('#screen');
  expect(await page.evaluate(() => document.activeElement.id) === 'screen',
    'the click moved the focus to ' + (await page.evaluate(() => document.activeElement.id)));
  await page.tap('#screen');
  expect(await page.evaluate(() => document.activeElement.id) === 'phone-keys',
    'the tap did not focus the text input');
  await page.keyboard.sendCharacter('s');
  await page.keyboard.press('Enter');
  await waitScreen(page, 'An eerie silence');
  expect(await page.evaluate(() => document.getElementById('phone-keys').value) === '',
    'the text input keeps what was typed');
  await page.close();
};

// A screen reader's way to the whole screen: a button that shows it as text, focused.
cases.screenAsText = async () => {
  const page = await newPage(urls.test);
  await waitScreen(page, 'Long ago a world was made by man');
  await page.click('#read-screen');
  const shown = await page.evaluate(() => ({ text: document.getElementById('screen-text').textContent,
    focused: document.activeElement.id }));
  expect(shown.text.includes('Long ago a world was made by man') && shown.focused === 'screen-text',
    'the screen as text: ' + JSON.stringify(shown));
  const roles = await page.evaluate(() => ({ role: document.getElementById('screen').getAttribute('role'),
    name: document.getElementById('screen').getAttribute('aria-label'),
    hiddenInput: document.getElementById('phone-keys').getAttribute('aria-hidden') }));
  expect(roles.role === 'application' && roles.name && roles.hiddenInput === null,
    'the screen and the input to screen readers: ' + JSON.stringify(roles));
  await page.close();
};

// An input method composing "n", "no", "nor" and committing it types NOR, once.
cases.inputMethod = async () => {
  const page = await newPage(urls.test);
  await pastIntroduction(page);
  await page.click('#screen');
  await page.evaluate(() => {
    const input = document.getElementById('phone-keys');
    input.dispatchEvent(new CompositionEvent('compositionstart', { data: '' }));
    for (const step of ['n', 'no', 'nor']) {
      input.value = step;
      input.dispatchEvent(new InputEvent('input', { inputType: 'insertCompositionText', data: step,
        isComposing: true }));
    }
    input.dispatchEvent(new CompositionEvent('compositionend', { data: 'nor' }));
  });
  await waitScreen(page, '> NOR');
  const prompt = (await screenText(page)).split('\n').find((l) => l.startsWith('> '));
  expect(prompt.trimEnd() === '> NOR', 'the prompt shows: ' + prompt);
  await page.close();
};

// The screen fits every window, never cropped: whole device pixels per pixel of the
// screen where it is shown at one CSS pixel or more, shrunk to fit where it cannot be.
cases.viewports = async () => {
  const rows = [
    { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    { width: 1280, height: 720, deviceScaleFactor: 1.5 },
    { width: 1400, height: 1000, deviceScaleFactor: 1 },
  ];
  for (const viewport of rows) {
    const what = `${viewport.width}x${viewport.height} at ${viewport.deviceScaleFactor}`;
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await page.goto(urls.test, { waitUntil: 'load' });
    await waitScreen(page, 'Long ago a world was made by man');
    const phone = viewport.isMobile === true;
    const textShown = await page.evaluate(() => !document.getElementById('text-view').hidden);
    expect(textShown === phone, `${what}: the text view is ${textShown ? '' : 'not '}shown`);
    if (phone) await page.click('#view-toggle');  // the screen view fits as well
    const box = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      const room = document.documentElement;
      return { x: r.left, y: r.top, w: r.width, h: r.height, vw: room.clientWidth, vh: room.clientHeight,
        dpr: devicePixelRatio };
    });
    expect(box.vw === viewport.width && box.vh === viewport.height,
      `${what}: the page is laid out wider or taller than the window: ${JSON.stringify(box)}`);
    const inside = box.x >= -0.01 && box.y >= -0.01 && box.x + box.w <= box.vw + 0.01 && box.y + box.h <= box.vh + 0.01;
    expect(inside, `${what}: the screen is not inside the window: ${JSON.stringify(box)}`);
    const devicePixels = (box.w * box.dpr) / 640;
    if (box.w >= 640) {
      expect(Math.abs(devicePixels - Math.round(devicePixels)) < 0.01,
        `${what}: ${devicePixels} device pixels per pixel: ${JSON.stringify(box)}`);
    }
    await page.evaluate(() => localStorage.removeItem('marrowick-view'));  // the next row's own default
    await page.close();
  }
};

// Keys the browser needs go to it; the game's stay the game's: {combo -> browser or game}.
cases.browserOrGame = async () => {
  const page = await newPage(urls.test);
  await pastIntroduction(page);
  await page.evaluate(() => {
    window.seenKeys = [];
    window.addEventListener('keydown', (e) => window.seenKeys.push(e.defaultPrevented ? 'game' : 'browser'));
  });
  const rows = [
    [['F6'], 'browser'], [['F12'], 'browser'], [['Control', 'l'], 'browser'], [['Control', 'f'], 'browser'],
    [['Control', '0'], 'browser'], [['Control', '='], 'browser'], [['Control', '-'], 'browser'],
    [['Alt', 'd'], 'browser'], [['Control', 'Shift', 'I'], 'browser'],
    [['a'], 'game'], [['Tab'], 'game'], [['Escape'], 'game'], [['F10'], 'game'], [['F5'], 'game'],
    [['ArrowUp'], 'game'], [['Backspace'], 'game'], [['Control', 'a'], 'game'], [['Control', 'Alt', 'q'], 'game'],
  ];
  for (const [keys, expected] of rows) {
    await page.evaluate(() => { window.seenKeys = []; });
    for (const key of keys) await page.keyboard.down(key);
    for (const key of [...keys].reverse()) await page.keyboard.up(key);
    const seen = await page.evaluate(() => window.seenKeys);
    expect(seen[seen.length - 1] === expected, `${keys.join('+')} went to the ${seen[seen.length - 1]}`);
  }
  // The close button, focused, is a button: Enter ends the game.
  await page.focus('#close');
  await page.keyboard.press('Enter');
  await waitEnded(page);
  await page.close();
};

// A reload in the middle of a game starts a new one.
cases.reload = async () => {
  const page = await newPage(urls.test);
  await pastIntroduction(page);
  await say(page, 's');
  await waitScreen(page, 'An eerie silence');
  await page.reload({ waitUntil: 'load' });
  await pastIntroduction(page);
  await say(page, 's');
  await waitScreen(page, 'An eerie silence');
  await page.close();
};

// Two tabs play two games at once, each its own.
cases.twoTabs = async () => {
  const [a, b] = await Promise.all([newPage(urls.test), newPage(urls.test)]);
  await pastIntroduction(a);
  await pastIntroduction(b);
  await a.bringToFront();
  await say(a, 's');
  await b.bringToFront();
  await say(b, 'help');
  await waitScreen(b, 'HERE ARE SOME BASIC COMMANDS');
  await waitScreen(a, 'An eerie silence');
  expect(!(await screenText(a)).includes('HERE ARE SOME BASIC COMMANDS'), 'the tabs share a screen');
  await a.close();
  await b.close();
};

// A host without the headers: the service worker adds them, after one reload.
cases.serviceWorker = async () => {
  const page = await newPage(urls.plain);
  await waitScreen(page, 'Long ago a world was made by man');
  expect(await page.evaluate(() => self.crossOriginIsolated), 'not isolated by the service worker');
  await page.close();
};

// A host without the headers: the browser's own reload (not the page's) starts the game
// again, as the first visit did.
cases.reloadWithoutHeaders = async () => {
  const page = await newPage(urls.plain);
  await waitScreen(page, 'Long ago a world was made by man');
  for (let i = 0; i < 2; ++i) {
    await page.reload({ waitUntil: 'load' });
    await waitScreen(page, 'Long ago a world was made by man');
  }
  const address = await page.evaluate(() => location.href);
  expect(!new URL(address).searchParams.has('isolate'), 'the address keeps the retry: ' + address);
  await page.close();
};

// One release's files only: each file of the page is asked for with the same build mark.
cases.versioned = async () => {
  const page = await newPage(urls.dist);
  await waitScreen(page, 'Long ago a world was made by man');
  const asked = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name)
    .concat([location.href]).filter((u) => /marrowick[^/]*\.(js|css|wasm)/.test(u)));
  const marks = new Set(asked.map((u) => new URL(u).searchParams.get('v')));
  const names = asked.map((u) => new URL(u).pathname.split('/').pop());
  expect(marks.size === 1 && /^[0-9a-f]{12}$/.test([...marks][0]) &&
    ['marrowick.js', 'marrowick.wasm', 'marrowick-page.js', 'marrowick.css'].every((n) => names.includes(n)),
    'the files asked for: ' + JSON.stringify(asked));
  await page.close();
};

// A page that stays unisolated says so in plain words and starts nothing.
cases.notIsolated = async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setBypassServiceWorker(true);
  await page.goto(urls.plain, { waitUntil: 'load' });
  const notice = await waitFor('the notice', () => page.evaluate(() => {
    const n = document.getElementById('notice');
    return n.hidden ? false : n.textContent;
  }));
  expect(/isolated/.test(notice) && /web server/.test(notice), 'the notice says: ' + notice);
  expect(await page.evaluate(() => typeof Module === 'undefined'), 'the program was loaded');
  await context.close();
};

const groups = {
  play: ['win', 'canvas', 'death', 'quit', 'timeOut', 'liveRegion', 'textView'],
  ends: ['closeButton', 'errorYes', 'errorNo', 'keyHeldAcrossDialog', 'dialogFocus', 'storageBlocked',
    'usageOnThePage', 'versioned', 'reloadWithoutHeaders', 'divisionByZero', 'notIsolated', 'serviceWorker'],
  keys: ['keyStorm', 'browserKeys', 'focusLost', 'lockKeys', 'hiddenPage', 'phoneKeyboard',
    'inputMethod', 'screenAsText', 'viewports', 'browserOrGame', 'reload', 'twoTabs', 'framesByMessage'],
};

async function main() {
  const names = groups[group] || [group];
  urls = {
    dist: await serve(distWeb, false),
    test: await serve(testPage, false),
    plain: await serve(testPage, true),
  };
  if (!ENGINES[engine]) throw new Error('no such engine: ' + engine);
  browser = await puppeteer.launch(ENGINES[engine]);
  let passed = 0, failed = 0;
  for (const name of names) {
    const started = Date.now();
    try {
      await cases[name]();
      passed++;
      console.log(`ok ${name} in ${engine} (${Date.now() - started} ms)`);
    } catch (e) {
      failed++;
      console.log(`FAILED ${name} in ${engine}: ${e.message}`);
    }
  }
  await browser.close();
  console.log(`${engine}: ${passed} passed, ${failed} failed`);
  return failed === 0 ? 0 : 1;
}

main().then((code) => {
  for (const s of servers) s.kill();
  process.exit(code);
}, (e) => {
  console.log(`FAILED in ${engine}: ` + e.stack);
  for (const s of servers) s.kill();
  process.exit(1);
});
