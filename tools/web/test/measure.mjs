// Measures the browser build by hand (not a test): the time from navigation to the main menu,
// and the frame time of fire level 4's start view, in headless chromium on SwiftShader.
//   node tools/web/test/measure.mjs [SITE_URL]     (a site served by tools/web.sh serve)
// The native counterpart of the frame time is BM_RenderCity/overview:0 in cityfire_bench.
import puppeteer from 'puppeteer-core';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const site = process.argv[2] || 'http://127.0.0.1:8080/';
const dead = 'http://127.0.0.1:1/';
const browser = await puppeteer.launch({
  executablePath: process.env.CITYFIRE_CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  defaultViewport: { width: 1280, height: 720 },
});

// Each run in a context of its own: the menu runs' progress in IndexedDB must not reach the
// level 4 run, whose store is written before the game starts.
async function run(query, until, prepare) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (prepare) await page.evaluateOnNewDocument(prepare.fn, prepare.arg);
  const t0 = Date.now();
  const line = new Promise((resolve) => page.on('console', (m) => { if (until.test(m.text())) resolve([m.text(), Date.now() - t0]); }));
  await page.goto(site + 'index.html' + query);
  const out = await line;
  // The script time of each animation frame (the game's tick and its GL calls), beside the
  // whole frame, which also holds what the browser's GPU process does.
  const script = await page.evaluate(() => { const t = (window.cityfireFrameTimes || []).slice(-300).sort((a, b) => a - b); return t.length ? t[t.length >> 1] : NaN; });
  await context.close();
  return [...out, script];
}

const menus = [];
for (let i = 0; i < 5; i++) menus.push((await run(`?autoplay&count=1&config-base=${dead}`, /^I autoplay: scene 1 /))[1]);
menus.sort((a, b) => a - b);
console.log(`navigation to the main menu: median ${menus[2]} ms (runs: ${menus.join(', ')})`);

// Level 4 open and chosen, as BM_RenderCity sets it up; then 600 displayed frames of its start.
const dir = mkdtempSync(path.join(tmpdir(), 'cityfire-measure-'));
const db = path.join(dir, 'prefs.sqlite3');
execFileSync('sqlite3', [db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT CHECK(kind IN ('int','float','string')), value);" +
  "INSERT INTO prefs VALUES('OPENLEVELS','int',4),('CURRENTLEVEL1','int',4);"]);
const bytes = Array.from(readFileSync(db));
rmSync(dir, { recursive: true, force: true });
const [frames, , script] = await run(`?scene=3&frames=600&config-base=${dead}`, /^I window: /, {
  fn: (data) => {
    window.cityfireBeforeStart = (FS) => { FS.writeFile('/data/prefs.sqlite3', new Uint8Array(data)); };
    const times = window.cityfireFrameTimes = [];
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => raf((t) => { const a = performance.now(); cb(t); times.push(performance.now() - a); });
  },
  arg: bytes,
});
console.log(`level 4 start view, whole frames in the page: ${frames.replace(/^I /, '')}`);
console.log(`level 4 start view, script of an animation frame: median ${script.toFixed(1)} ms of the last 300`);
await browser.close();
