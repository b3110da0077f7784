// The browser build's tests, in headless Debian chromium (WebGL 2 on SwiftShader) driven over
// the DevTools protocol. Everything is served on the loopback: the site and a publisher server.
//   node tools/web/test/run.mjs        (bash tools/web.sh test)
// Needs build/web from `bash tools/web.sh build`.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import net from 'node:net';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const site = path.join(root, 'build/web');
const browserPath = process.env.CITYFIRE_CHROMIUM || '/usr/bin/chromium';
const servers = [];
let siteBase = '';
let configBase = '';   // the sample publisher, which allows any origin
let deadBase = '';     // a loopback port nobody listens on, as the desktop test fixtures use

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
    s.on('error', reject);
  });
}

async function serve(dir, flag) {
  const port = await freePort();
  const child = spawn('python3', [path.join(root, 'tools/web/serve.py'), dir, String(port), flag],
                      { stdio: ['ignore', 'pipe', 'ignore'], env: { ...process.env, CITYFIRE_SERVE_QUIET: '1' } });
  servers.push(child);
  await new Promise((resolve, reject) => {
    child.stdout.once('data', resolve);
    child.once('exit', (code) => reject(new Error('server exited ' + code)));
  });
  return `http://127.0.0.1:${port}/`;
}

function launch(profile) {
  return puppeteer.launch({
    executablePath: browserPath,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--autoplay-policy=no-user-gesture-required', '--window-size=1280,720'],
    defaultViewport: { width: 1280, height: 720, hasTouch: true },
    protocolTimeout: 600000,
  });
}

// Opens the page and collects its console; `until` resolves when a line matches.
async function open(browser, query) {
  const page = await browser.newPage();
  const lines = [];
  const waiters = [];
  page.on('console', (m) => {
    const text = m.text();
    lines.push(text);
    for (const w of waiters) if (!w.done && w.re.test(text)) { w.done = true; w.resolve(text); }
  });
  page.on('pageerror', (e) => lines.push('PAGEERROR ' + e.message));
  const until = (re, ms = 240000) => new Promise((resolve, reject) => {
    const hit = lines.find((l) => re.test(l));
    if (hit) return resolve(hit);
    const w = { re, resolve, done: false };
    waiters.push(w);
    // unref: a line that came keeps no timer alive, so the run ends with its last test.
    setTimeout(() => { if (!w.done) { w.done = true; reject(new Error(`no console line ${re} in ${ms} ms; last lines:\n` + lines.slice(-25).join('\n'))); } }, ms).unref();
  });
  const started = Date.now();
  await page.goto(siteBase + 'index.html' + query, { waitUntil: 'load' });
  return { page, lines, until, started };
}

// How much a picture of the page varies: a blank (one colour) frame has almost no spread.
async function pictureSpread(page) {
  const shot = await page.screenshot({ encoding: 'base64', type: 'png' });
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let sum = 0, sq = 0, n = 0;
    for (let i = 0; i < d.length; i += 4 * 97) {
      const v = d[i] * 0.3 + d[i + 1] * 0.59 + d[i + 2] * 0.11;
      sum += v; sq += v * v; n++;
      colours.add((d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | (d[i + 2] >> 4));
    }
    const mean = sum / n;
    return { deviation: Math.sqrt(sq / n - mean * mean), colours: colours.size };
  }, shot);
}

let profile;
let browser;

before(async () => {
  assert.ok(existsSync(path.join(site, 'index.html')), 'no build/web: run bash tools/web.sh build');
  siteBase = await serve(site, '--site');
  configBase = await serve(path.join(root, 'tools/publisher'), '--cors');
  deadBase = `http://127.0.0.1:${await freePort()}/`;
  profile = mkdtempSync(path.join(tmpdir(), 'cityfire-browser-'));
  browser = await launch(profile);
});

after(async () => {
  if (browser) await browser.close();
  for (const s of servers) s.kill();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

test('the page reaches the main menu on WebGL 2 and reads the publisher across origins', async () => {
  const { page, until, lines, started } = await open(browser, `?autoplay&count=1&config-base=${configBase}`);
  const menu = await until(/^I autoplay: scene 1 /);
  const ms = Date.now() - started;
  console.log(`# main menu after ${ms} ms from navigation`);
  assert.match(menu, /main_menu/);
  // The cross promotion's list and icon came from the other origin through the browser's fetch.
  await until(/CrossPromoClientController: onCrossPromoIconLoaded/, 60000);
  assert.ok(!lines.some((l) => /^PAGEERROR/.test(l)), lines.filter((l) => /^PAGEERROR/.test(l)).join('\n'));
  assert.ok(!lines.some((l) => /Could not connect/.test(l)), lines.filter((l) => /Could not connect/.test(l)).join('\n'));
  await page.close();
});

test('a server that does not allow the page (CORS) is an error row, and the game plays on', async () => {
  // The site's own server sends no Access-Control-Allow-Origin; from the page's origin it is
  // another origin (another port), so the browser refuses to hand over its answers.
  const refusing = siteBase.replace('127.0.0.1', 'localhost');
  const { page, until } = await open(browser, `?autoplay&count=1&config-base=${refusing}`);
  const row = await until(/AdMediationServerController: .*(Could not connect|HTTP)/, 60000);
  assert.match(row, /Could not connect to the server .*origin/);
  await until(/^I autoplay: scene 1 /);
  await page.close();
});

test('the autopilot plays fire level 1 in the page; a gameplay frame is not blank', async () => {
  const { page, until, lines } = await open(browser, `?autoplay&level=1&count=1&speed=8&config-base=${deadBase}`);
  await until(/^I level 1  leg 2\/2  driving/);
  const spread = await pictureSpread(page);
  assert.ok(spread.deviation > 8 && spread.colours > 20, `a flat picture: ${JSON.stringify(spread)}`);
  const summary = await until(/^I level 1  (passed|failed)/, 540000);
  assert.match(summary, /^I level 1  passed/);
  await until(/^I autoplay: 1 of 1 levels passed/);
  // Every acknowledged write is in IndexedDB before the page goes.
  await page.evaluate(() => window.cityfireStoreSaved());
  const stats = await page.evaluate(() => window.cityfireStoreStats());
  assert.ok(stats.saves > 0 && stats.failed === 0 && !stats.refused, JSON.stringify(stats));
  assert.ok(!lines.some((l) => /^E store/.test(l)), lines.filter((l) => /^E /.test(l)).join('\n'));
  await page.close();
});

test('progress survives a restart of the browser (level 2 open, read back from IndexedDB)', async () => {
  await browser.close();
  browser = await launch(profile);
  const { page, until } = await open(browser, `?autoplay&level=2&count=1&frames=900&speed=8&config-base=${deadBase}`);
  const first = await until(/^(I level 2 |E autoplay|I autoplay: the run)/);
  assert.match(first, /^I level 2 /);
  await page.close();

  // A fresh profile has only level 1: the same request is refused there.
  const fresh = mkdtempSync(path.join(tmpdir(), 'cityfire-browser-'));
  const other = await launch(fresh);
  try {
    const { page: p2, until: u2 } = await open(other, `?autoplay&level=2&count=1&config-base=${deadBase}`);
    const refusal = await u2(/^E autoplay: level 2|^I level 2 /);
    assert.match(refusal, /^E autoplay: level 2 is locked/);
    await p2.close();
  } finally {
    await other.close();
    rmSync(fresh, { recursive: true, force: true });
  }
});

// Plays the gameplay scene for a few seconds, holding a finger at `hold` (or none), and returns
// where the walking player ended up (from the run's snapshot).
async function playerAfter(on, hold) {
  const snapshot = '/data/joystick.json';
  const { page, until } = await open(on, `?scene=3&frames=1200&speed=3&snapshot=${snapshot}&config-base=${deadBase}`);
  await until(/^I levNo: +1$/);
  await new Promise((r) => setTimeout(r, 1500));
  await page.touchscreen.tap(640, 540);  // the mission panel's OK
  await new Promise((r) => setTimeout(r, 500));
  const cdp = await page.createCDPSession();
  if (hold) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: hold.x, y: hold.y, id: 1 }] });
    for (let i = 0; i < 6; i++) {
      await new Promise((r) => setTimeout(r, 150));
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: hold.x, y: hold.y + (i % 2), id: 1 }] });
    }
  }
  const text = await page.waitForFunction((file) => {
    try { return window.Module.FS.readFile(file, { encoding: 'utf8' }); } catch (e) { return null; }
  }, { timeout: 240000, polling: 250 }, snapshot).then((h) => h.jsonValue());
  if (hold) await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.close();
  const doc = JSON.parse(text);
  const walker = doc.objects.find((o) => o.components.includes('CharacterController') && o.activeInHierarchy);
  assert.ok(walker, 'no walking player in the snapshot');
  return walker.position;
}

test('a touch held on the on-screen joystick moves the player', async () => {
  // A profile of its own: level 1, on foot, with the mission panel first.
  const fresh = mkdtempSync(path.join(tmpdir(), 'cityfire-browser-'));
  const own = await launch(fresh);
  let still, pushed;
  try {
    still = await playerAfter(own, null);
    // The joystick sits bottom left; a finger above its centre pushes it forward.
    pushed = await playerAfter(own, { x: 190, y: 430 });
  } finally {
    await own.close();
    rmSync(fresh, { recursive: true, force: true });
  }
  const moved = Math.hypot(pushed[0] - still[0], pushed[2] - still[2]);
  assert.ok(moved > 1, `the player moved ${moved.toFixed(2)} m with the joystick held (still ${still}, pushed ${pushed})`);
});
