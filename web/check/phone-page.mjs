// What the hand-run page scripts (phone-tour.mjs, frame-measure.mjs) share: the site served on
// loopback, headless Chromium, a phone-shaped page (touch, a device scale), the game's state dump
// and a tap on a named button once it has settled.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { chromium } from 'playwright-core';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

/// Serves the site folder on a free loopback port; nothing outside the folder.
export async function serveSite(folder) {
  const site = path.resolve(folder);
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
  return { server, url: `http://127.0.0.1:${server.address().port}/index.html` };
}

/// Debian's chromium (or VELLIX_CHROMIUM), without its sandbox when run as root.
export function launchChromium() {
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  return chromium.launch({
    executablePath: process.env.VELLIX_CHROMIUM || '/usr/bin/chromium',
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run',
      ...(root ? ['--no-sandbox'] : [])],
  });
}

/// A page in a context of its own shaped as a phone: width × height CSS pixels at scale, touch.
export async function phonePage(browser, width, height, scale) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: scale,
    isMobile: true, hasTouch: true });
  return { context, page: await context.newPage() };
}

/// Resolves once the game's module has started.
export function gameStarted(page) {
  return page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 30000 });
}

/// The game's state dump.
export async function stateOf(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall('vellix_state_dump', 'string', [], [])));
}

/// Taps the named button by touch once it has settled where it goes, then waits pauseMs.
export async function tapButton(page, name, pauseMs) {
  await page.waitForFunction((button) => {
    const text = Module.ccall('vellix_button_point', 'string', ['string'], [button]);
    return text !== 'null' && JSON.parse(text).settled;
  }, name, { timeout: 30000 });
  const point = JSON.parse(await page.evaluate((b) => Module.ccall('vellix_button_point', 'string', ['string'], [b]), name));
  await page.touchscreen.tap(point.x, point.y);
  await page.waitForTimeout(pauseMs);
}
