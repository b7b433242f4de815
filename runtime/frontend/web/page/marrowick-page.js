// The page around the game: it loads the program once the page is isolated, draws the
// frames on the canvas, hands the keys, focus and the close button to the program,
// shows its message boxes, keeps the story as text for screen readers and says when the
// game has ended. Everything else is the program's (runtime/frontend/web/web.cpp).
'use strict';

const MarrowickPage = (() => {
  const BASE_WIDTH = 640, BASE_HEIGHT = 480;
  const STORY_LINES_KEPT = 60;
  const canvas = document.getElementById('screen');
  // A low-latency canvas is drawn without a pass through the page's compositor: at the
  // prompt, where the clock changes the screen 30 times a second, that is a third of the
  // browser's work (a browser that has no such canvas takes the hint as a plain one).
  const context = canvas.getContext('2d', { alpha: false, desynchronized: true });
  const story = document.getElementById('story');
  const notice = document.getElementById('notice');
  const ended = document.getElementById('ended');
  const endedText = document.getElementById('ended-text');
  const box = document.getElementById('box');
  const phoneKeys = document.getElementById('phone-keys');
  let image = null;
  let running = false;      // the program runs and takes keys
  let boxSerial = 0;        // the open message box, 0 when none
  let boxYesNo = false;
  let linesTimer = 0;
  let keyText = 0, keyCode = 0;  // two buffers in the program's memory for key names
  const stage = document.getElementById('stage');
  const textView = document.getElementById('text-view');
  const transcript = document.getElementById('transcript');
  const commandField = document.getElementById('command');
  const viewToggle = document.getElementById('view-toggle');
  const TEXT_STEP_MS = 20;  // how often the text view looks again while something waits
  const TRANSCRIPT_LINES_KEPT = 2000;
  let textStepping = false;

  // ---- the screen ----------------------------------------------------------------
  // The screen fits the window, never cropped: at the largest whole number of device
  // pixels per pixel of the screen where that is at least one CSS pixel (sharp at any
  // devicePixelRatio), shrunk to fit where even that does not fit (a phone).
  function fitScreen() {
    const width = canvas.width || BASE_WIDTH, height = canvas.height || BASE_HEIGHT;
    // The layout's own size: on a phone the window's inner size grows with what overflows it.
    const room = document.documentElement;
    const fit = Math.min((room.clientWidth || window.innerWidth) / width,
                         (room.clientHeight || window.innerHeight) / height);
    const ratio = window.devicePixelRatio || 1;
    const scale = fit >= 1 ? Math.floor(fit * ratio) / ratio : fit;
    canvas.style.width = width * scale + 'px';
    canvas.style.height = height * scale + 'px';
  }

  function drawFrame() {
    const report = Module._mw_web_take_frame();
    if (report === 0) return;
    const words = report >> 2;
    const pixels = HEAP32[words], width = HEAP32[words + 1], height = HEAP32[words + 2];
    const first = HEAP32[words + 3], end = HEAP32[words + 4];
    if (canvas.width !== width || canvas.height !== height || image === null) {
      canvas.width = width;
      canvas.height = height;
      image = context.createImageData(width, height);
      fitScreen();
    }
    if (end > first) {
      const from = pixels + first * width * 4, to = pixels + end * width * 4;
      image.data.set(HEAPU8.subarray(from, to), first * width * 4);
      context.putImageData(image, 0, 0, 0, first, width, end - first);
    }
    Module._mw_web_frame_drawn();
    scheduleLines();
    wakeText();
  }

  // Where the browser can wait on shared memory without blocking, the page waits on the
  // program's frame word and no message is posted per frame; elsewhere each frame posts
  // one (frameReady).
  function waitForFrames() {
    if (typeof Atomics.waitAsync !== 'function') return;
    const word = Module._mw_web_wait_on_frame_word() >> 2;
    // Every frame published is drawn, as with a message each, also the last one before
    // the game ends; once the workers are stopped no frame comes and the wait stays open.
    const next = () => {
      for (;;) {
        const waiting = Atomics.waitAsync(HEAP32, word, 0);
        if (waiting.async) {
          waiting.value.then(onFrame);
          return;
        }
        drawFrame();  // a frame came while the last one was drawn
      }
    };
    const onFrame = () => { drawFrame(); next(); };
    next();
  }

  // ---- the story for screen readers ------------------------------------------------
  function scheduleLines() {
    if (linesTimer !== 0) return;
    const wait = Module._mw_web_next_lines_ms();
    if (wait < 0) return;
    linesTimer = setTimeout(() => {
      linesTimer = 0;
      tellLines();
      scheduleLines();
    }, wait + 10);
  }

  function tellLines() {
    const lines = UTF8ToString(Module._mw_web_new_lines()).split('\n').filter((l) => l.trim());
    for (const line of lines) {
      const p = document.createElement('p');
      p.textContent = line.trim();  // text only: nothing on the screen becomes markup
      story.appendChild(p);
    }
    while (story.childNodes.length > STORY_LINES_KEPT) story.removeChild(story.firstChild);
  }

  // ---- the text view -----------------------------------------------------------------
  // The same game as real text: the story printed as the line mode prints it, in a log a
  // screen reader can go back through; the command field's lines typed into the game.
  function addTranscriptLines(text) {
    const lines = text.split('\n');
    lines.pop();  // the text ends with a line end
    for (const line of lines) {
      const p = document.createElement('p');
      p.textContent = line;  // text only: nothing on the screen becomes markup
      if (line.trim() === '') p.setAttribute('aria-hidden', 'true');
      transcript.appendChild(p);
    }
    while (transcript.childNodes.length > TRANSCRIPT_LINES_KEPT) transcript.removeChild(transcript.firstChild);
    if (lines.length > 0 && !textView.hidden) transcript.scrollTop = transcript.scrollHeight;
  }

  function stepText() {
    if (!running) {
      textStepping = false;
      return;
    }
    addTranscriptLines(UTF8ToString(Module._mw_web_text_step()));
    if (Module._mw_web_text_idle()) textStepping = false;
    else setTimeout(stepText, TEXT_STEP_MS);
  }

  // Steps the text view until nothing waits in it; a frame or a line wakes it again.
  function wakeText() {
    if (textStepping || !running) return;
    textStepping = true;
    setTimeout(stepText, 0);
  }

  function sendLine(line) {
    if (!running) return;
    const bytes = lengthBytesUTF8(line) + 1;
    const at = Module._malloc(bytes);
    stringToUTF8(line, at, bytes);
    Module._mw_web_text_line(at);
    Module._free(at);
    wakeText();
  }

  function sayTimeLeft() {
    if (running) addTranscriptLines(UTF8ToString(Module._mw_web_time_left()) + '\n');
  }

  function textViewShown() { return !textView.hidden; }

  function showView(text, remember) {
    textView.hidden = !text;
    stage.hidden = text;
    // One voice at a time: the log speaks in the text view, the live region elsewhere.
    story.setAttribute('aria-live', text ? 'off' : 'polite');
    viewToggle.textContent = text ? 'Screen view' : 'Text view';
    viewToggle.setAttribute('aria-pressed', text ? 'true' : 'false');
    if (remember) {
      try { localStorage.setItem('marrowick-view', text ? 'text' : 'screen'); } catch (e) { /* not kept */ }
    }
    if (text) {
      transcript.scrollTop = transcript.scrollHeight;
      commandField.focus();
    } else {
      fitScreen();
      canvas.focus();
    }
  }

  // The view a player chose before, where storage keeps it; else the text view where the
  // screen would have to be shown smaller than its own size (a phone).
  function firstView() {
    let chosen = null;
    try { chosen = localStorage.getItem('marrowick-view'); } catch (e) { /* none kept */ }
    if (chosen === 'text' || chosen === 'screen') return chosen === 'text';
    const room = document.documentElement;
    return Math.min(room.clientWidth / BASE_WIDTH, room.clientHeight / BASE_HEIGHT) < 1;
  }

  // ---- keys ------------------------------------------------------------------------
  function putString(buffer, text) { stringToUTF8(text, buffer, 64); return buffer; }

  function sendKey(event, down) {
    Module._mw_web_key(putString(keyCode, event.code || ''), putString(keyText, event.key || ''),
      down ? 1 : 0, event.shiftKey ? 1 : 0, event.ctrlKey ? 1 : 0, event.altKey ? 1 : 0,
      event.getModifierState && event.getModifierState('CapsLock') ? 1 : 0,
      event.getModifierState && event.getModifierState('NumLock') ? 1 : 0,
      event.getModifierState && event.getModifierState('ScrollLock') ? 1 : 0);
  }

  // What the browser gets back: the keys that leave the page (F6, Ctrl+L, Alt+D, Ctrl+Tab),
  // zoom it, find in it, reload it, open the developer tools, and those it never gives
  // up (closing the tab, a new window). Letters, digits, Space, Backspace, Enter, Tab, Esc,
  // the arrows and the other F-keys stay the game's; so does Ctrl with Alt (AltGr).
  const BROWSER_KEYS = {
    alone: ['F6', 'F12'],
    ctrl: ['l', 'f', 'r', 't', 'n', 'w', 'p', '+', '-', '=', '0', 'tab', 'pageup', 'pagedown'],
    ctrlShift: ['i', 'j', 'c', 'r', 't', 'n', 'w', 'tab', '+', '_'],
    alt: ['d', 'f', 'e', 'arrowleft', 'arrowright', 'home'],
  };

  function browsersOwn(event) {
    if (event.metaKey) return true;
    const key = event.key.toLowerCase();
    if (!event.ctrlKey && !event.altKey) return BROWSER_KEYS.alone.includes(event.key);
    if (event.ctrlKey && event.altKey) return false;
    if (event.ctrlKey) return (event.shiftKey ? BROWSER_KEYS.ctrlShift : BROWSER_KEYS.ctrl).includes(key);
    return BROWSER_KEYS.alt.includes(key);
  }

  // Keys reach the game from the screen (or the phone's input, or the page itself); a
  // button that has the focus (the close button, Play again) takes them as buttons do.
  function forTheGame(event) {
    return event.target === canvas || event.target === phoneKeys || event.target === document.body ||
      event.target === document.documentElement || event.target === window;
  }

  function onKey(event, down) {
    if (boxSerial !== 0) {
      if (down) answerByKey(event);
      event.preventDefault();
      return;
    }
    if (!running || textViewShown() || browsersOwn(event) || !forTheGame(event)) return;
    // A phone's on-screen keyboard names no key: its characters come as input below.
    // Nor does an input method while it composes.
    if (event.key === 'Unidentified' || event.key === 'Process' || event.isComposing) return;
    event.preventDefault();
    sendKey(event, down);
  }

  function typeCharacter(character, code) {
    const event = { code, key: character, shiftKey: false, ctrlKey: false, altKey: false };
    sendKey(event, true);
    sendKey(event, false);
  }

  // An input method composes a word step by step ("n", "no", "nor"): only the text it
  // commits is typed.
  function onPhoneInput(event) {
    if (!running || event.isComposing || event.inputType === 'insertCompositionText') return;
    if (event.inputType === 'deleteContentBackward') typeCharacter('Backspace', 'Backspace');
    else if (event.inputType === 'insertLineBreak') typeCharacter('Enter', 'Enter');
    else for (const c of event.data || '') typeCharacter(c, '');
    phoneKeys.value = '';
  }

  // ---- the message box -------------------------------------------------------------
  const ANSWER = { ok: 0, yes: 1, no: 2 };

  function showMessageBox(serial, text, caption, yesNo) {
    // The box takes the keys: a key held now is let go of here, since its release will
    // go to the box.
    if (boxSerial === 0 && running) Module._mw_web_focus(0);
    boxSerial = serial;
    boxYesNo = yesNo;
    document.getElementById('box-caption').textContent = caption;
    document.getElementById('box-text').textContent = text;
    document.getElementById('box-yes').hidden = !yesNo;
    document.getElementById('box-no').hidden = !yesNo;
    document.getElementById('box-ok').hidden = yesNo;
    if (!box.open) box.showModal();
    document.getElementById(yesNo ? 'box-yes' : 'box-ok').focus();
  }

  function answer(which) {
    if (boxSerial === 0) return;
    const serial = boxSerial;
    boxSerial = 0;
    box.close();
    Module._mw_web_answer(serial, which);
    canvas.focus();
  }

  // The box's buttons that show, in their order.
  function boxButtons() {
    return ['box-yes', 'box-no', 'box-ok'].map((id) => document.getElementById(id)).filter((b) => !b.hidden);
  }

  // A proper modal: Tab, Shift+Tab and the arrows move among its buttons, Enter or Space
  // answers with the one that has the focus, Y and N answer Yes and No.
  function answerByKey(event) {
    const key = event.key.toLowerCase();
    const buttons = boxButtons();
    const at = buttons.indexOf(document.activeElement);
    const moves = { tab: event.shiftKey ? -1 : 1, arrowright: 1, arrowdown: 1, arrowleft: -1, arrowup: -1 };
    if (key in moves) {
      const next = ((at < 0 ? 0 : at + moves[key]) + buttons.length) % buttons.length;
      buttons[next].focus();
    } else if (boxYesNo && key === 'y') {
      answer(ANSWER.yes);
    } else if (boxYesNo && key === 'n') {
      answer(ANSWER.no);
    } else if (key === 'enter' || key === ' ') {
      const focused = at >= 0 ? buttons[at].id : (boxYesNo ? 'box-yes' : 'box-ok');
      answer(focused === 'box-no' ? ANSWER.no : focused === 'box-yes' ? ANSWER.yes : ANSWER.ok);
    } else if (!boxYesNo && key === 'escape') {
      answer(ANSWER.ok);
    }
  }

  // ---- the end ---------------------------------------------------------------------
  const printed = [];  // what the program printed on its standard output
  function showEnd(text) {
    running = false;
    if (box.open) box.close();
    boxSerial = 0;
    document.getElementById('close').hidden = true;
    endedText.textContent = text;
    ended.hidden = false;
    document.getElementById('again').focus();
    const p = document.createElement('p');
    p.textContent = text;
    story.appendChild(p);
  }

  function onProcessExit(code) {
    if (typeof PThread !== 'undefined') PThread.terminateAllThreads();
    // A program that ended before its game started (?args=--help, --version) printed
    // what it had to say: that is the page's end.
    if (!running && printed.length > 0) {
      showEnd(printed.join('\n'));
      endedText.classList.add('printed');
      return;
    }
    showEnd(code === 0 ? 'The game has ended.' : 'The game has ended (exit code ' + code + ').');
  }

  function showNotice(text) {
    notice.textContent = text;
    notice.hidden = false;
  }

  // ---- start-up --------------------------------------------------------------------
  // The address parameter of a page asked for again to be isolated.
  const ISOLATE_PARAMETER = 'isolate';

  // Threads need a page isolated from other sites. A host that sends the headers gives
  // it at once; elsewhere our service worker adds them, which takes one reload.
  async function isolate() {
    const url = new URL(location.href);
    const tried = url.searchParams.has(ISOLATE_PARAMETER);
    if (self.crossOriginIsolated) {
      if (tried) {
        url.searchParams.delete(ISOLATE_PARAMETER);
        history.replaceState(history.state, '', url.href);
      }
      return true;
    }
    if (location.protocol === 'file:') return false;
    if (!('serviceWorker' in navigator) || !self.isSecureContext) return false;
    try {
      await navigator.serviceWorker.register('service-worker.js');
      await navigator.serviceWorker.ready;
    } catch (e) {
      return false;
    }
    // Back through the worker and still not isolated: the worker cannot help here.
    if (tried) return false;
    // Asked for again under an address of its own: a reload may be answered without the
    // worker (a black page on a browser's reload of a page it served), a new address never
    // is. The address says it was tried, so the page never loops, and no storage is needed.
    url.searchParams.set(ISOLATE_PARAMETER, String(Date.now()));
    location.replace(url.href);
    return null;  // the page comes back isolated
  }

  // Every file of one release carries its build's mark (put in when the page is built),
  // so a cache never serves one release's program beside another's.
  const BUILD = '@BUILD@';
  const versioned = (file) => file + '?v=' + BUILD;

  function commandLine() {
    const args = new URLSearchParams(location.search).get('args');
    return args ? args.split(' ').filter((a) => a) : [];
  }

  function load() {
    window.Module = {
      arguments: commandLine(),
      mainScriptUrlOrBlob: versioned('marrowick.js'),
      locateFile: (file, prefix) => versioned(prefix + file),
      print: (text) => { printed.push(text); console.log(text); },
      printErr: (text) => console.warn(text),
      onProcessExit,
      onAbort: (what) => showEnd('The game stopped because of an error in the page: ' + what),
    };
    const script = document.createElement('script');
    script.src = versioned('marrowick.js');
    document.body.appendChild(script);
  }

  async function start() {
    fitScreen();
    window.addEventListener('resize', fitScreen);
    window.addEventListener('keydown', (e) => onKey(e, true), true);
    window.addEventListener('keyup', (e) => onKey(e, false), true);
    window.addEventListener('blur', () => { if (running) Module._mw_web_focus(0); });
    window.addEventListener('focus', () => { if (running) Module._mw_web_focus(1); });
    // After the click's own focus change: a tap (not a mouse's click) brings up the
    // on-screen keyboard.
    let pointer = 'mouse';
    canvas.addEventListener('pointerdown', (e) => { pointer = e.pointerType; });
    canvas.addEventListener('click', () => { if (pointer !== 'mouse') phoneKeys.focus(); });
    document.getElementById('read-screen').addEventListener('click', readScreen);
    viewToggle.addEventListener('click', () => showView(!textViewShown(), true));
    document.getElementById('command-form').addEventListener('submit', (e) => {
      e.preventDefault();
      sendLine(commandField.value);
      commandField.value = '';
    });
    document.getElementById('continue').addEventListener('click', () => {
      sendLine('');
      commandField.focus();
    });
    document.getElementById('time-left').addEventListener('click', sayTimeLeft);
    commandField.addEventListener('keydown', (e) => {
      if (e.altKey && !e.ctrlKey && e.key.toLowerCase() === 't') {
        e.preventDefault();
        sayTimeLeft();
      }
    });
    showView(firstView(), false);
    phoneKeys.addEventListener('input', onPhoneInput);
    phoneKeys.addEventListener('compositionend', (e) => {
      if (!running) return;
      for (const c of e.data || '') typeCharacter(c, '');
      phoneKeys.value = '';
    });
    document.getElementById('close').addEventListener('click', () => {
      if (running) Module._mw_web_close();
    });
    document.getElementById('again').addEventListener('click', () => location.reload());
    document.getElementById('box-yes').addEventListener('click', () => answer(ANSWER.yes));
    document.getElementById('box-no').addEventListener('click', () => answer(ANSWER.no));
    document.getElementById('box-ok').addEventListener('click', () => answer(ANSWER.ok));
    box.addEventListener('cancel', (e) => e.preventDefault());  // Esc never closes it unanswered
    window.addEventListener('error', (e) => {
      if (running) showEnd('The game stopped because of an error in the page: ' + e.message);
    });
    const isolated = await isolate();
    if (isolated === null) return;
    if (!isolated) {
      showNotice('This page cannot run the game here. The game needs a page that is isolated ' +
        'from other sites, and this browser did not isolate it' +
        (location.protocol === 'file:' ? ' (a page opened as a file never is)' : '') +
        '. Open it from a web server (its web address, not a file) in a current browser ' +
        'that runs service workers.');
      return;
    }
    load();
  }

  // Called by the program.
  function started() {
    keyText = Module._malloc(64);
    keyCode = Module._malloc(64);
    // A page has no environment: ?trace=keys,frames asks for the trace log, in the console.
    const trace = new URLSearchParams(location.search).get('trace');
    if (trace) Module._mw_web_trace(putString(keyText, trace.slice(0, 60)));
    running = true;
    waitForFrames();
    canvas.focus();
  }

  // The whole screen as text, where a screen reader can go through it line by line.
  function readScreen() {
    const text = document.getElementById('screen-text');
    text.textContent = screenText() || 'The game is not running.';
    text.hidden = false;
    text.focus();
  }

  function screenText() {
    return running || image ? UTF8ToString(Module._mw_web_screen_text()) : '';
  }

  start();
  return { started, frameReady: drawFrame, showMessageBox, screenText, onProcessExit,
           isRunning: () => running };
})();
