// Measures the browser build's frames in headless Chromium as a phone would run it (390x844,
// device scale 3, touch): a run with about 500 live balls (Space drops 50 at a time), then the
// time each display frame takes and the share of the wall-clock time the main thread spends in
// the game's loop, at full speed and under Chrome's 4x CPU throttling. Prints one JSON object.
// A measurement for the README, not a check: nothing here passes or fails.
// Usage: node frame-measure.mjs SITE_FOLDER [SECONDS]
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { chromium } from 'playwright-core';

const site = path.resolve(process.argv[2] || 'build/web/site');
const seconds = Number(process.argv[3] || 5);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = createServer(async (request, response) => {
  const name = new URL(request.url, 'http://x').pathname;
  const file = path.join(site, name === '/' ? 'index.html' : name);
  if (!file.startsWith(site + path.sep)) { response.writeHead(403).end(); return; }
  try {
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' })
      .end(await readFile(file));
  } catch { response.writeHead(404).end(); }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const root = typeof process.getuid === 'function' && process.getuid() === 0;
const browser = await chromium.launch({
  executablePath: process.env.VELLIX_CHROMIUM || '/usr/bin/chromium',
  args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run',
    ...(root ? ['--no-sandbox'] : [])],
});
const [width, height, scale] = (process.env.VELLIX_VIEWPORT || '390x844x3').split('x').map(Number);
const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: scale,
  isMobile: true, hasTouch: true });
const page = await context.newPage();
// The same seed as the native side of the measurement.
await page.goto(`http://127.0.0.1:${server.address().port}/index.html?seed=${process.env.VELLIX_SEED || 5}`);
await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 30000 });
const state = async () => JSON.parse(await page.evaluate(() => Module.ccall('vellix_state_dump', 'string', [], [])));
const tap = async (name) => {
  await page.waitForFunction((button) => {
    const text = Module.ccall('vellix_button_point', 'string', ['string'], [button]);
    return text !== 'null' && JSON.parse(text).settled;
  }, name, { timeout: 30000 });
  const point = JSON.parse(await page.evaluate((b) => Module.ccall('vellix_button_point', 'string', ['string'], [b]), name));
  await page.touchscreen.tap(point.x, point.y);
  await page.waitForTimeout(300);
};
await tap('PlayButton');
if ((await state()).activeScreens.includes('TutorialGUI')) await tap('CloseButton');
await page.locator('#canvas').focus();
// Space drops 50 balls; balls that fall past the bar are lost, so the field is topped up to 500
// before each measurement.
const topUp = async () => {
  for (let i = 0; i < 12 && (await state()).ballsAlive < 500; i += 1) {
    await page.keyboard.press('Space');
    await page.waitForTimeout(300);
  }
};

// The loop's time per display frame: emscripten calls these around each pass.
await page.evaluate(() => {
  window.vellixLoop = { busy: [], frameStarts: [] };
  Module.preMainLoop = () => { window.vellixLoop.began = performance.now(); window.vellixLoop.frameStarts.push(window.vellixLoop.began); };
  Module.postMainLoop = () => { window.vellixLoop.busy.push(performance.now() - window.vellixLoop.began); };
});
const cdp = await context.newCDPSession(page);
const measure = async (throttle) => {
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await topUp();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  await page.evaluate(() => { window.vellixLoop.busy = []; window.vellixLoop.frameStarts = []; });
  const balls = (await state()).ballsAlive;
  await page.waitForTimeout(seconds * 1000);
  const ballsAtEnd = (await state()).ballsAlive;
  const loop = await page.evaluate(() => window.vellixLoop);
  const sorted = (values) => [...values].sort((a, b) => a - b);
  const quantile = (values, q) => (values.length ? sorted(values)[Math.min(values.length - 1, Math.floor(q * values.length))] : null);
  const intervals = loop.frameStarts.slice(1).map((t, i) => t - loop.frameStarts[i]);
  const wall = loop.frameStarts.length > 1 ? loop.frameStarts.at(-1) - loop.frameStarts[0] : 0;
  const busy = loop.busy.slice(0, -1).reduce((sum, value) => sum + value, 0);
  return { throttle, ballsAlive: balls, ballsAliveAtEnd: ballsAtEnd, frames: loop.busy.length, frameIntervalMsMedian: quantile(intervals, 0.5),
    loopMsMedian: quantile(loop.busy, 0.5), loopMsP99: quantile(loop.busy, 0.99),
    mainThreadBusyShare: wall > 0 ? busy / wall : null };
};
const results = [await measure(1), await measure(4)];
await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
console.log(JSON.stringify({ canvas: await page.evaluate(() => [Module.canvas.width, Module.canvas.height]), results }));
await browser.close();
server.close();
