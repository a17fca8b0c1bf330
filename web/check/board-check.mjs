// The browser build against a real board service: the page of one origin, the board on another
// port that allows that origin (CORS). A run ends with no finger on the bar; its score must reach
// the board through fetch (registration, then the signed submission), and the leaderboard screen
// must show the board's top with the player's own line. Prints "N passed, N failed".
// Usage: node board-check.mjs SITE_FOLDER PAGE_PORT BOARD_URL
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { chromium } from 'playwright-core';

const [site, pagePort, boardUrl] = [path.resolve(process.argv[2]), Number(process.argv[3]), process.argv[4]];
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
await new Promise((resolve) => server.listen(pagePort, '127.0.0.1', resolve));
const root = typeof process.getuid === 'function' && process.getuid() === 0;
const browser = await chromium.launch({ executablePath: process.env.VELLIX_CHROMIUM || '/usr/bin/chromium',
  args: ['--disable-gpu', '--disable-background-networking', '--no-first-run', ...(root ? ['--no-sandbox'] : [])] });
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
const page = await context.newPage();
const errors = [];
page.on('pageerror', (error) => errors.push(error.message));
page.on('console', (message) => { if (/board|regist|score/i.test(message.text())) console.log('  page: ' + message.text()); });
const ready = () => page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 30000 });
const state = async () => JSON.parse(await page.evaluate(() => Module.ccall('vellix_state_dump', 'string', [], [])));
const tap = async (name) => {
  await page.waitForFunction((b) => { const t = Module.ccall('vellix_button_point', 'string', ['string'], [b]); return t !== 'null' && JSON.parse(t).settled; }, name, { timeout: 30000 });
  const p = JSON.parse(await page.evaluate((b) => Module.ccall('vellix_button_point', 'string', ['string'], [b]), name));
  await page.touchscreen.tap(p.x, p.y);
};
const results = [];
const check = (name, ok, detail = '') => { results.push(ok); console.log((ok ? 'ok   ' : 'FAIL ') + name + (detail ? ' (' + detail + ')' : '')); };

await page.goto(`http://127.0.0.1:${pagePort}/index.html`);
await ready();
// The board's address goes into the settings file, as a player's deployer would set it.
await page.evaluate((url) => {
  Module.FS.writeFile('/vellix/settings.json', JSON.stringify({ 'leaderboard.boardUrl': url }));
  Module.vellix.save();
}, boardUrl);
await page.waitForTimeout(1000);
await page.reload();
await ready();
await tap('PlayButton');
await page.waitForTimeout(500);
if ((await state()).activeScreens.includes('TutorialGUI')) await tap('CloseButton');
await page.waitForFunction(() => JSON.parse(Module.ccall('vellix_state_dump', 'string', [], [])).gameState === 'gameover', null, { timeout: 300000, polling: 500 });
const score = (await state()).score;
await page.waitForFunction(() => { const b = JSON.parse(Module.ccall('vellix_state_dump', 'string', [], [])).onlineBoard; return b && b.pending === 0 && b.reachable; }, null, { timeout: 30000 }).catch(() => {});
const after = (await state()).onlineBoard;
check('the score reached the board through fetch', after.configured && after.reachable && after.pending === 0, JSON.stringify(after));
await tap('LeaderboardButton');
await page.waitForFunction(() => { const b = JSON.parse(Module.ccall('vellix_state_dump', 'string', [], [])).onlineBoard; return b && b.lastTop; }, null, { timeout: 30000 }).catch(() => {});
const top = (await state()).onlineBoard.lastTop || [];
check('the leaderboard shows the board\'s top with the player\'s line', top.some((row) => row.self && row.score === score), JSON.stringify(top));
check('no page error', errors.length === 0, errors[0] || '');
await browser.close();
server.close();
const failed = results.filter((ok) => !ok).length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
