// The page around the game: the emscripten module's settings, the player's data kept in
// IndexedDB, notices, full screen, and the browser's forms of the text box, sharing and links.
'use strict';

(function () {
  // The game's data folder in the virtual file system, kept in IndexedDB.
  const dataFolder = '/vellix';
  // A change is saved this long after the last write of a burst, milliseconds.
  const saveDelay = 250;
  // Everything is saved again this often in any case, milliseconds.
  const saveInterval = 5000;
  // A save that has not answered after this long has failed, milliseconds.
  const saveTimeout = 10000;

  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const notice = document.getElementById('notice');
  const fullscreenButton = document.getElementById('fullscreen');
  const entry = document.getElementById('entry');

  const storage = {
    kept: false,      // IndexedDB is mounted and was read
    dirty: false,     // something changed since the last save
    saving: false,
    again: false,     // a save was asked for while one was running
    timer: 0,
    watchdog: 0,
    saves: 0,         // saves finished without an error
    failure: '',      // the last save's trouble, or ''
  };

  function showNotice(text) {
    notice.querySelector('span').textContent = text;
    notice.style.display = 'block';
  }
  notice.querySelector('button').addEventListener('click', () => { notice.style.display = 'none'; });

  // Game log lines come as "[level] text"; errors reach the console as errors.
  function logLine(text) {
    if (text.startsWith('[error]')) console.error(text);
    else if (text.startsWith('[warning]')) console.warn(text);
    else console.log(text);
  }

  // --- Storage ----------------------------------------------------------------------------

  function mountStorage() {
    const FS = Module.FS;
    FS.mkdir(dataFolder);
    let available = false;
    try {
      available = typeof indexedDB !== 'undefined' && indexedDB !== null;
    } catch (refused) {
      available = false;
    }
    if (!available) {
      storageRefused('IndexedDB is not available');
      return;
    }
    FS.mount(FS.filesystems.IDBFS, {}, dataFolder);
    Module.addRunDependency('vellix-storage');
    FS.syncfs(true, (error) => {
      if (error) storageRefused(error && (error.name || error.message) || 'refused');
      else {
        storage.kept = true;
        watchWrites(FS);
      }
      Module.removeRunDependency('vellix-storage');
    });
  }

  function storageRefused(reason) {
    console.warn('Storage refused: ' + reason);
    showNotice('This browser does not let Vellix keep data (private browsing, or storage turned off). ' +
               'You can play, but your progress will be gone when this page closes.');
  }

  // Every write, removal or rename under the data folder asks for a save shortly after.
  function watchWrites(FS) {
    const inData = (path) => typeof path === 'string' && path.startsWith(dataFolder + '/');
    const wrap = (name, pathOf) => {
      const original = FS[name];
      FS[name] = function () {
        const result = original.apply(this, arguments);
        if (inData(pathOf(arguments))) changed();
        return result;
      };
    };
    wrap('write', (args) => args[0] && args[0].path);
    wrap('close', (args) => args[0] && args[0].path);
    wrap('unlink', (args) => args[0]);
    wrap('rename', (args) => args[1]);
    setInterval(save, saveInterval);
    // A page may be closed or frozen without another word once it is hidden: save now.
    addEventListener('pagehide', save);
    document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') save(); });
  }

  function changed() {
    storage.dirty = true;
    clearTimeout(storage.timer);
    storage.timer = setTimeout(save, saveDelay);
  }

  function save() {
    if (!storage.kept || !storage.dirty) return;
    if (storage.saving) {
      storage.again = true;
      return;
    }
    storage.saving = true;
    storage.dirty = false;
    storage.watchdog = setTimeout(() => saved(new Error('no answer from IndexedDB')), saveTimeout);
    Module.FS.syncfs(false, saved);
  }

  function saved(error) {
    if (!storage.saving) return;  // the watchdog answered first
    clearTimeout(storage.watchdog);
    storage.saving = false;
    if (error) {
      // Kept in memory and tried again with the next change or the timer: nothing is dropped.
      storage.dirty = true;
      const name = (error && error.name) || '';
      storage.failure = name || (error && error.message) || 'failed';
      console.warn('Saving progress failed: ' + storage.failure);
      showNotice(name === 'QuotaExceededError'
        ? 'The browser\'s storage for this site is full: your latest progress is kept while this page stays ' +
          'open and saved as soon as there is room.'
        : 'Your latest progress could not be saved in this browser. It is kept while this page stays open ' +
          'and saving goes on trying.');
    } else {
      storage.saves += 1;
      if (storage.failure) notice.style.display = 'none';
      storage.failure = '';
    }
    if (storage.again) {
      storage.again = false;
      save();
    }
  }

  // --- Full screen ------------------------------------------------------------------------

  const root = document.documentElement;
  if (root.requestFullscreen || root.webkitRequestFullscreen) {
    fullscreenButton.style.display = 'block';
    fullscreenButton.addEventListener('click', () => {
      const request = root.requestFullscreen || root.webkitRequestFullscreen;
      Promise.resolve(request.call(root)).then(() => {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(() => {});
      }).catch(() => {});
      canvas.focus();
    });
    document.addEventListener('fullscreenchange', () => {
      fullscreenButton.style.display = document.fullscreenElement ? 'none' : 'block';
    });
  }

  // --- Text entry, sharing, links (called by the game) -------------------------------------

  // Shows the page's own text box over the game for its text field, so that a phone shows its
  // keyboard; Enter, Done or leaving the box hands the text back.
  function editText(text, maxBytes) {
    entry.value = text;
    entry.dataset.original = text;
    entry.maxLength = maxBytes;
    entry.style.display = 'block';
    entry.focus();
    entry.select();
  }
  function finishEditing() {
    if (entry.style.display === 'none') return;
    entry.style.display = 'none';
    Module.ccall('vellix_text_entered', null, ['string'], [entry.value]);
    canvas.focus();
  }
  entry.addEventListener('keydown', (event) => {
    event.stopPropagation();
    if (event.key === 'Enter') finishEditing();
    if (event.key === 'Escape') {
      entry.value = entry.dataset.original || '';
      finishEditing();
    }
  });
  entry.addEventListener('blur', finishEditing);

  // Shares the screenshot and text through the Web Share API, or downloads the picture and
  // copies the text where the browser has none. Resolves with what was done.
  async function share(pngPath, text) {
    const bytes = Module.FS.readFile(pngPath);
    const file = new File([bytes], 'vellix.png', { type: 'image/png' });
    if (navigator.canShare && navigator.canShare({ files: [file] })) {
      try {
        await navigator.share({ files: [file], text: text, title: 'Vellix' });
        return 'shared';
      } catch (cancelled) {
        return 'cancelled';
      }
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(file);
    link.download = 'vellix.png';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    try {
      await navigator.clipboard.writeText(text);
    } catch (refused) {
      // The picture is downloaded all the same.
    }
    return 'downloaded';
  }

  function openLink(url) {
    if (!/^https?:\/\//i.test(url)) return false;
    const opened = window.open(url, '_blank', 'noopener,noreferrer');
    return opened !== null;
  }

  // Whether the browser has no WebGL, or draws it on the CPU (SwiftShader, llvmpipe).
  function webGlOnTheCpu() {
    try {
      const gl = document.createElement('canvas').getContext('webgl');
      if (!gl) return true;
      const info = gl.getExtension('WEBGL_debug_renderer_info');
      const renderer = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
      const lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return /swiftshader|llvmpipe|softpipe|software/i.test(renderer);
    } catch (error) {
      return true;
    }
  }

  // --- The site's settings ------------------------------------------------------------------

  // What the site serving the page chooses (site.json beside it): the online board its scores go
  // to. No file, or one that cannot be read, means no online board; a board URL the game would
  // refuse is left out (logged) rather than stopping the game.
  function readSiteSettings(gameArguments) {
    Module.addRunDependency('vellix-site');
    fetch('site.json', { cache: 'no-store' })
      .then((response) => (response.ok ? response.json() : {}))
      .catch(() => ({}))
      .then((site) => {
        const board = site && site.boardUrl;
        if (typeof board === 'string' && isBoardUrl(board)) gameArguments.push('--board-url', board);
        else if (board) console.warn('site.json: boardUrl is not http(s)://host[:port]; no online board');
      })
      .finally(() => Module.removeRunDependency('vellix-site'));
  }

  function isBoardUrl(text) {
    const match = /^https?:\/\/([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?|\[[0-9A-Fa-f:]+\])(:([0-9]{1,5}))?\/?$/.exec(text);
    return text.length <= 256 && match !== null && (!match[4] || (Number(match[4]) >= 1 && Number(match[4]) <= 65535));
  }

  // --- The module -------------------------------------------------------------------------

  // The game's command line; the site's settings may add to it before the game starts. A link
  // may ask for a seeded run (?seed=N: the same seed gives the same run, as on the desktop).
  const gameArguments = ['--data-dir', dataFolder];
  const seed = new URLSearchParams(location.search).get('seed');
  if (seed !== null && /^[0-9]{1,19}$/.test(seed)) gameArguments.push('--seed', seed);

  window.Module = {
    canvas: canvas,
    arguments: gameArguments,
    print: logLine,
    printErr: logLine,
    preRun: [
      () => {
        // SDL listens for keys on the canvas alone, so the page's text box gets its own.
        Module.ENV.SDL_EMSCRIPTEN_KEYBOARD_ELEMENT = '#canvas';
        if (webGlOnTheCpu()) {
          // WebGL drawn by the CPU costs several times what the game's own software renderer
          // does for the same frame (as with a CPU-drawn OpenGL on the desktop): use that one.
          // SDL's software framebuffer has the window's size in CSS pixels, so the canvas
          // keeps one pixel a CSS pixel (the browser scales it up on a high-density screen).
          Module.ENV.SDL_RENDER_DRIVER = 'software';
          Module.ENV.SDL_FRAMEBUFFER_ACCELERATION = '0';
          Module.ENV.SDL_VIDEO_HIGHDPI_DISABLED = '1';
        }
        mountStorage();
        readSiteSettings(gameArguments);
      },
    ],
    setStatus: (text) => { status.textContent = text || ''; },
    onRuntimeInitialized: () => {
      status.style.display = 'none';
      canvas.focus();
    },
    onAbort: (what) => {
      status.style.display = 'flex';
      status.textContent = 'Vellix stopped: ' + what;
    },
    vellix: { editText: editText, share: share, openLink: openLink, storage: storage, save: save },
  };
  window.addEventListener('error', (event) => {
    status.style.display = 'flex';
    status.textContent = 'Vellix could not start: ' + (event.message || 'error');
  });
})();
