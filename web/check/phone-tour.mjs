// Plays the browser build as a phone would (390x844, device scale 3, touch) and takes the README's
// screenshots: the menu, a run with the bar dragged by touch, the game over, the shop, and the
// menu after a reload with the games played kept. A picture tour, not a check.
// Usage: node phone-tour.mjs SITE_FOLDER SCREENSHOT_FOLDER
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { chromium } from 'playwright-core';

const site = path.resolve(process.argv[2] || 'build/web/site');
const shots = path.resolve(process.argv[3] || 'docs');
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
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
  isMobile: true, hasTouch: true });
const page = await context.newPage();
const cdp = await context.newCDPSession(page);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const ready = () => page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 30000 });
const state = async () => JSON.parse(await page.evaluate(() => Module.ccall('vellix_state_dump', 'string', [], [])));
// The phone's screenshot (3 device pixels a CSS pixel) is shrunk to CSS pixels by a page of its
// own: asking Chromium for a CSS-scaled capture resizes the canvas while it captures.
const shrinker = await (await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1 })).newPage();
const shot = async (name) => {
  const picture = (await page.screenshot()).toString('base64');
  await shrinker.setContent(`<body style="margin:0"><img style="width:390px;height:844px;display:block" src="data:image/png;base64,${picture}"></body>`);
  await shrinker.screenshot({ path: path.join(shots, name) });
};
const tap = async (name) => {
  await page.waitForFunction((button) => {
    const text = Module.ccall('vellix_button_point', 'string', ['string'], [button]);
    return text !== 'null' && JSON.parse(text).settled;
  }, name, { timeout: 30000 });
  const point = JSON.parse(await page.evaluate((b) => Module.ccall('vellix_button_point', 'string', ['string'], [b]), name));
  await page.touchscreen.tap(point.x, point.y);
  await page.waitForTimeout(400);
};
const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent',
  { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });

await page.goto(url);
await ready();
await page.waitForTimeout(1500);
await shot('web-menu.png');
await tap('PlayButton');
if ((await state()).activeScreens.includes('TutorialGUI')) await tap('CloseButton');

// Follows the lowest falling ball with the finger for a while, as a player does.
const box = await page.locator('#canvas').boundingBox();
// Where the bar goes for a finger at two places gives the finger's place for any world x.
const barFor = async (x) => {
  await touch('touchMove', x, box.height * 0.8);
  await page.waitForTimeout(600);
  return (await state()).bar.x;
};
await touch('touchStart', box.width * 0.3, box.height * 0.8);
const left = await barFor(box.width * 0.3);
const right = await barFor(box.width * 0.7);
const fingerFor = (worldX) => box.width * 0.3 + ((worldX - left) / (right - left)) * box.width * 0.4;
let shotTaken = false;
for (let step = 0; step < 400; step += 1) {
  const now = await state();
  if (now.gameState !== 'game') break;
  const falling = (now.balls || []).filter((ball) => ball.vy < 0 && now.bar && ball.y > now.bar.y)
    .sort((a, b) => a.y - b.y)[0];
  if (falling) await touch('touchMove', Math.max(1, Math.min(box.width - 1, fingerFor(falling.x))), box.height * 0.8);
  if (step === 150 && !shotTaken) { await shot('web-run.png'); shotTaken = true; }
  await page.waitForTimeout(50);
}
await touch('touchEnd');
// Let the run end: no finger, the balls fall.
await page.waitForFunction(() => JSON.parse(Module.ccall('vellix_state_dump', 'string', [], [])).gameState === 'gameover',
  null, { timeout: 240000, polling: 500 });
await page.waitForTimeout(2500);
await shot('web-gameover.png');
const games = (await state()).numberOfGames;
await page.evaluate(() => Module.vellix.save());
await page.waitForTimeout(1000);
await page.reload();
await ready();
await page.waitForTimeout(1500);
const after = await state();
console.log(`games played before the reload ${games}, after ${after.numberOfGames}: "${after.texts['MainMenuGUI/GamesPlayedText']}"`);
await shot('web-reloaded.png');
await tap('ShopButton');
await page.waitForTimeout(1500);
await shot('web-shop.png');
await browser.close();
server.close();
