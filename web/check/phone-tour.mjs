// Plays the browser build as a phone would (390x844, device scale 3, touch) and takes the README's
// screenshots: the menu, a run with the bar dragged by touch, the game over, the shop, and the
// menu after a reload with the games played kept. A picture tour, not a check.
// Usage: node phone-tour.mjs SITE_FOLDER SCREENSHOT_FOLDER
import path from 'node:path';
import { gameStarted, launchChromium, phonePage, serveSite, stateOf, tapButton } from './phone-page.mjs';

const shots = path.resolve(process.argv[3] || 'docs');
const { server, url } = await serveSite(process.argv[2] || 'build/web/site');
const browser = await launchChromium();
const { context, page } = await phonePage(browser, 390, 844, 3);
const cdp = await context.newCDPSession(page);
const ready = () => gameStarted(page);
const state = () => stateOf(page);
// The phone's screenshot (3 device pixels a CSS pixel) is shrunk to CSS pixels by a page of its
// own: asking Chromium for a CSS-scaled capture resizes the canvas while it captures.
const shrinker = await (await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1 })).newPage();
const shot = async (name) => {
  const picture = (await page.screenshot()).toString('base64');
  await shrinker.setContent(`<body style="margin:0"><img style="width:390px;height:844px;display:block" src="data:image/png;base64,${picture}"></body>`);
  await shrinker.screenshot({ path: path.join(shots, name) });
};
const tap = (name) => tapButton(page, name, 400);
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
