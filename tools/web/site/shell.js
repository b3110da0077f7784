// The page around the game: checks what the browser offers, downloads the data with a progress
// bar (and a retry when it fails), mounts the player's store from IndexedDB, turns the query
// string into the game's command line, and maps the browser's own events (back, first touch)
// onto what the game expects of a phone.
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  let started = false;

  function fail(message, canRetry) {
    $('loading').classList.add('hidden');
    $('failed').classList.remove('hidden');
    $('error').textContent = message;
    $('retry').classList.toggle('hidden', !canRetry);
    console.error('E ' + message);
  }
  function notice(text) {
    const n = $('notice');
    n.textContent = text;
    n.classList.remove('hidden');
    setTimeout(() => n.classList.add('hidden'), 8000);
  }

  // The command line from the query string: ?autoplay&level=1&count=1&speed=20
  function argumentsFromQuery(search) {
    const q = new URLSearchParams(search);
    const args = [];
    const flags = { 'autoplay': '--autoplay', 'dev-aids': '--dev-aids' };
    const values = { 'level': '--level', 'count': '--count', 'mode': '--mode', 'config-base': '--config-base',
                     'ads-fill': '--ads-fill', 'speed': '--speed', 'seconds': '--seconds', 'frames': '--frames',
                     'scene': '--scene', 'snapshot': '--snapshot' };
    for (const [key, value] of q) {
      if (key in flags) {
        if (value === '' || value === '1' || value === 'true') args.push(flags[key]);
      } else if (key in values) {
        args.push(values[key], value);
      } else {
        console.error('E page: unknown option ' + key + ' (ignored)');
      }
    }
    return args;
  }

  // Coarse pointers are fingers: a phone or a tablet.
  const touchDevice = window.matchMedia('(pointer: coarse)').matches;
  if (touchDevice) $('turn').classList.remove('hidden');

  function checkBrowser() {
    const probe = document.createElement('canvas');
    if (!probe.getContext('webgl2')) {
      return 'This browser cannot run cityfire: it has no WebGL 2 (or it is switched off). ' +
             'Try a current Chrome, Firefox or Safari, or turn on hardware acceleration.';
    }
    if (typeof SharedArrayBuffer === 'undefined' || !self.crossOriginIsolated) {
      return 'cityfire needs a cross-origin isolated page (the server must send the ' +
             'Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy headers; tools/web.sh serve does).';
    }
    if (typeof WebAssembly === 'undefined') return 'This browser cannot run WebAssembly.';
    return null;
  }

  async function download(url, expected) {
    const response = await fetch(url, { cache: 'no-cache' });
    if (!response.ok) throw new Error('HTTP ' + response.status + ' ' + response.statusText);
    const total = expected || Number(response.headers.get('Content-Length')) || 0;
    const reader = response.body.getReader();
    const parts = [];
    let received = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      received += value.length;
      if (total) {
        const share = Math.min(1, received / total);
        $('fill').style.width = (share * 100).toFixed(1) + '%';
        $('status').textContent = 'Loading… ' + Math.round(share * 100) + '%';
      }
    }
    if (expected && received !== expected) throw new Error('the data arrived incomplete (' + received + ' of ' + expected + ' bytes)');
    const all = new Uint8Array(received);
    let at = 0;
    for (const p of parts) { all.set(p, at); at += p.length; }
    return all.buffer;
  }

  // The store: /data in the page's file system, saved to IndexedDB after every write the game
  // has acknowledged. One save runs at a time; writes during a save queue one more.
  const store = { saving: false, again: false, retrying: false, saves: 0, failed: 0, waiters: [] };
  function saveStore(attempt) {
    if (Module.cityfireStorageRefused) return;
    if (store.saving) { store.again = true; return; }
    store.saving = true;
    Module.FS.syncfs(false, (err) => {
      store.saving = false;
      if (err && (attempt || 0) < 2) {
        // A file SQLite removed while the copy ran (its journal at a checkpoint) fails that copy;
        // the next one sees the folder as it is now.
        store.retrying = true;
        setTimeout(() => { store.retrying = false; saveStore((attempt || 0) + 1); }, 20);
        return;
      }
      if (err) {
        store.failed++;
        console.error('E store: cannot save to IndexedDB: ' + err);
      } else {
        store.saves++;
      }
      if (store.again) { store.again = false; saveStore(); return; }
      const w = store.waiters; store.waiters = [];
      w.forEach((f) => f());
    });
  }
  // For the tests and for anyone about to close the tab: resolves once every write is saved.
  window.cityfireStoreSaved = () => new Promise((resolve) => {
    if (!store.saving && !store.again && !store.retrying) resolve(); else store.waiters.push(resolve);
  });
  window.cityfireStoreStats = () => ({ saves: store.saves, failed: store.failed, refused: !!Module.cityfireStorageRefused });

  function mountStore(module) {
    const FS = module.FS;
    FS.mkdir('/data');
    try {
      if (typeof indexedDB === 'undefined') throw new Error('no IndexedDB');
      FS.mount(FS.filesystems.IDBFS, {}, '/data');
    } catch (e) {
      module.cityfireStorageRefused = true;
      return;
    }
    module.addRunDependency('cityfire-store');
    FS.syncfs(true, (err) => {
      if (err) {
        // Private mode and the like: play on with the store in memory, and say so.
        module.cityfireStorageRefused = true;
        console.error('E store: this browser refuses storage (' + err + '); progress lasts until the tab closes');
        notice('This browser keeps no data for this page: your progress lasts until the tab closes.');
      }
      // Tools (the frame-time measurement) may prepare the store here, before the game reads it.
      if (typeof window.cityfireBeforeStart === 'function') window.cityfireBeforeStart(FS);
      module.removeRunDependency('cityfire-store');
    });
  }

  function firstGesture(e) {
    const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
    if (e.pointerType === 'touch' && !document.fullscreenElement && document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen({ navigationUI: 'hide' })
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
        .catch(() => {});
    }
  }

  function key(name, code) {
    for (const type of ['keydown', 'keyup']) {
      window.dispatchEvent(new KeyboardEvent(type, { key: name, code: code, keyCode: 27, which: 27, bubbles: true }));
    }
  }

  async function start() {
    $('failed').classList.add('hidden');
    $('loading').classList.remove('hidden');
    const problem = checkBrowser();
    if (problem) { fail(problem, false); return; }
    let manifest;
    let data;
    try {
      manifest = await (await fetch('files.json', { cache: 'no-cache' })).json();
      data = await download(manifest.data, manifest.dataBytes);
    } catch (e) {
      fail('The game data could not be downloaded: ' + e.message, true);
      return;
    }
    $('status').textContent = 'Starting…';
    window.Module = {
      arguments: argumentsFromQuery(location.search),
      canvas: canvas,
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      preRun: [() => mountStore(window.Module)],
      onRuntimeInitialized: () => {
        $('loading').classList.add('hidden');
        started = true;
      },
      onAbort: (what) => fail('The game stopped: ' + what, true),
      getPreloadedPackage: (name, size) => (name.endsWith(manifest.data) ? data : null),
      locateFile: (path) => path,
      cityfireSaveStore: saveStore,
    };
    const script = document.createElement('script');
    script.src = manifest.script;
    script.onerror = () => fail('The game could not be downloaded (' + manifest.script + ').', true);
    document.body.appendChild(script);
  }

  $('retry').addEventListener('click', () => (started ? location.reload() : start()));
  window.addEventListener('pointerdown', firstGesture, { capture: true });
  window.addEventListener('keydown', firstGesture, { capture: true, once: true });
  // The browser's back is the phone's back key: Escape to the game, and the page stays.
  history.pushState({ cityfire: true }, '');
  window.addEventListener('popstate', () => {
    if (started) key('Escape', 'Escape');
    history.pushState({ cityfire: true }, '');
  });
  window.addEventListener('error', (e) => { if (!started) fail('The page failed: ' + e.message, true); });
  start();
})();
