// Plays the browser build in headless Chromium as a phone would (390x844 CSS pixels, device scale
// 3, touch) and checks what a player relies on, reading the game's state through its exported
// state dump rather than from pixels:
//   - the page loads with no page error and no console error, and the main loop advances;
//   - a touch tap on PLAY starts a run; a touch drag moves the bar;
//   - "GAMES PLAYED" survives a reload (the data kept in IndexedDB);
//   - storage refused and storage full each show a notice while play goes on, and nothing earned
//     is lost: a run counted while saving failed is saved once saving works again;
//   - a page hidden mid-run pauses the run; shown again it is still there;
//   - the full screen button asks for full screen;
//   - on a desktop browser the portrait screen is letterboxed and the mouse plays;
//   - with a real board (vellix-board on Redis, on loopback, answering the page's origin with
//     CORS): a run's score waits in the outbox while the board cannot be reached and arrives
//     once it can, with the player registered and the page's clock (an hour off) corrected from
//     the board's time; the leaderboard screen shows it this month and all time, around the
//     player and page by page; the signed delete removes it from the board.
// Usage: node page-check.mjs SITE_FOLDER [SCREENSHOT_FOLDER]
// The board scenario needs VELLIX_BOARD (the vellix-board program) and redis-server on PATH.
// Prints "N passed, N failed" and exits 1 on any failure.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { execFileSync, spawn } from 'node:child_process';
import { createHash, createHmac, randomBytes } from 'node:crypto';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const site = path.resolve(process.argv[2] || 'build/web/site');
const shots = process.argv[3] ? path.resolve(process.argv[3]) : '';
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// Waits are bounded so that a broken page fails the check rather than hanging CI.
const waitLimit = 30000;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
  '.json': 'application/json' };

function serve(folder) {
  const server = createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder + path.sep)) { response.writeHead(403).end(); return; }
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function chromiumPath() {
  if (process.env.VELLIX_CHROMIUM) return process.env.VELLIX_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set VELLIX_CHROMIUM)');
}

const results = [];
function check(name, ok, detail = '') {
  results.push({ name, ok });
  console.log((ok ? 'ok   ' : 'FAIL ') + name + (detail ? ' (' + detail + ')' : ''));
}

async function dump(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall('vellix_state_dump', 'string', [], [])));
}
async function frames(page) {
  return page.evaluate(() => Module.ccall('vellix_frames', 'number', [], []));
}
async function waitFrames(page, count) {
  const start = await frames(page);
  await page.waitForFunction((until) => Module.ccall('vellix_frames', 'number', [], []) >= until, start + count,
    { timeout: waitLimit });
}
async function waitState(page, test, argument, limit = waitLimit) {
  await page.waitForFunction(test, argument, { timeout: limit, polling: 100 });
}

// The page with the game started; errors are collected from the first moment on.
async function open(context, url, errors) {
  const page = await context.newPage();
  page.on('pageerror', (error) => errors.push('page error: ' + error.message));
  page.on('console', (message) => { if (message.type() === 'error') errors.push('console error: ' + message.text()); });
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.calledRun && Module.ccall, null, { timeout: waitLimit });
  await waitFrames(page, 5);
  return page;
}

// Taps a button of the game (by its object name) with a touch once it takes presses.
async function tapButton(page, name) {
  await waitState(page, (button) => {
    const text = Module.ccall('vellix_button_point', 'string', ['string'], [button]);
    return text !== 'null' && JSON.parse(text).settled;
  }, name);
  const point = JSON.parse(await page.evaluate((button) =>
    Module.ccall('vellix_button_point', 'string', ['string'], [button]), name));
  const box = await page.locator('#canvas').boundingBox();
  await page.touchscreen.tap(box.x + point.x, box.y + point.y);
  await waitFrames(page, 3);
}

async function drag(page, cdp, from, to, steps = 12) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: from.x, y: from.y }] });
  await waitFrames(page, 2);
  for (let i = 1; i <= steps; i += 1) {
    const x = from.x + ((to.x - from.x) * i) / steps;
    const y = from.y + ((to.y - from.y) * i) / steps;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] });
    await waitFrames(page, 1);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await waitFrames(page, 2);
}

// Starts a run from the menu and closes the first-run tutorial when it shows.
async function startRun(page) {
  await tapButton(page, 'PlayButton');
  await waitState(page, () => {
    const state = JSON.parse(Module.ccall('vellix_state_dump', 'string', [], []));
    return state.gameState === 'game';
  });
  const state = await dump(page);
  if (state.activeScreens.includes('TutorialGUI')) await tapButton(page, 'CloseButton');
}

async function screenshot(page, name) {
  if (shots) await page.screenshot({ path: path.join(shots, name), scale: 'css' });
}

async function saved(page) {
  const before = await page.evaluate(() => Module.vellix.storage.saves);
  await page.evaluate(() => Module.vellix.save());
  await page.waitForFunction((count) => !Module.vellix.storage.dirty && !Module.vellix.storage.saving &&
    Module.vellix.storage.saves >= count, before, { timeout: waitLimit }).catch(() => {});
}

async function playAndKeep(browser, url) {
  const context = await browser.newContext(phone);
  const errors = [];
  let page = await open(context, url, errors);
  const first = await frames(page);
  const advanced = await waitFrames(page, 30).then(() => true, () => false);
  check('the main loop advances', advanced, `${first} -> ${await frames(page)} frames`);
  const menu = await dump(page);
  check('the page opens on the menu', menu.gameState === 'menu', menu.gameState);
  await screenshot(page, 'web-menu.png');

  const gamesBefore = menu.numberOfGames;
  await startRun(page);
  const running = await dump(page);
  check('a touch tap on PLAY starts a run', running.gameState === 'game', running.gameState);
  check('the run is counted', running.numberOfGames === gamesBefore + 1, `${gamesBefore} -> ${running.numberOfGames}`);

  const box = await page.locator('#canvas').boundingBox();
  const barBefore = (await dump(page)).bar;
  const y = box.y + box.height * 0.8;
  await drag(page, await context.newCDPSession(page), { x: box.x + box.width * 0.3, y }, { x: box.x + box.width * 0.8, y });
  const barAfter = (await dump(page)).bar;
  check('a touch drag to the right moves the bar right', barBefore && barAfter && barAfter.x > barBefore.x + 0.5,
    barBefore && barAfter ? `x ${barBefore.x.toFixed(2)} -> ${barAfter.x.toFixed(2)}` : 'no bar');
  await waitFrames(page, 60);
  await screenshot(page, 'web-run.png');

  // The name field opens the page's own text box, so that a phone shows its keyboard.
  await tapButton(page, 'PauseButton').catch(() => {});
  const paused = await dump(page);
  if (paused.activeScreens.includes('PauseGUI')) {
    await tapButton(page, 'SettingsButton');
    await tapButton(page, 'PlayerNameField');
    const shownBox = await page.locator('#entry').isVisible();
    await page.locator('#entry').fill('Ada Phone');
    await page.locator('#entry').press('Enter');
    await waitFrames(page, 5);
    const named = await dump(page);
    check('the name field takes its text from the page\'s text box', shownBox && named.settings.playerName === 'Ada Phone',
      `box shown ${shownBox}, name "${named.settings.playerName}"`);
    await tapButton(page, 'CloseSettingsButton');
  } else {
    check('the pause button pauses the run', false, paused.activeScreens.join(','));
  }

  await saved(page);
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.calledRun && Module.ccall, null, { timeout: waitLimit });
  await waitFrames(page, 5);
  const reloaded = await dump(page);
  const shown = reloaded.texts['MainMenuGUI/GamesPlayedText'] || '';
  check('the name survives a reload', reloaded.settings.playerName === 'Ada Phone', reloaded.settings.playerName);
  check('"GAMES PLAYED" survives a reload', reloaded.numberOfGames === gamesBefore + 1 &&
    shown.includes(String(gamesBefore + 1)), `${reloaded.numberOfGames}, shown "${shown}"`);

  // Hidden mid-run: the run pauses, and what changed is saved at once (a hidden page may be
  // closed without another word); shown again, it is still the same run.
  await startRun(page);
  const savingAtOnce = await page.evaluate(() => {
    // A change just made, whose delayed save has not come yet.
    Module.FS.writeFile('/vellix/hidden-probe', 'unsaved');
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    return Module.vellix.storage.saving;
  });
  check('a page hidden mid-run saves at once', savingAtOnce);
  await waitFrames(page, 5);
  const hidden = await dump(page);
  check('a page hidden mid-run pauses the run', hidden.gameState === 'game' && hidden.timeScale === 0 &&
    hidden.activeScreens.includes('PauseGUI'), `timeScale ${hidden.timeScale}, ${hidden.activeScreens.join(',')}`);
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
    Object.defineProperty(document, 'hidden', { value: false, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitFrames(page, 5);
  const shownAgain = await dump(page);
  check('shown again, the paused run is still there', shownAgain.gameState === 'game' &&
    shownAgain.numberOfGames === hidden.numberOfGames && shownAgain.score === hidden.score &&
    shownAgain.ballsAlive === hidden.ballsAlive, `${shownAgain.gameState}, score ${shownAgain.score}`);
  await screenshot(page, 'web-paused.png');
  await page.locator('#fullscreen').tap();
  await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: waitLimit }).catch(() => {});
  await waitFrames(page, 5);
  check('the full screen button fills the screen and hides itself', await page.evaluate(() =>
    document.fullscreenElement !== null && getComputedStyle(document.getElementById('fullscreen')).display === 'none'));
  check('no page or console error while playing', errors.length === 0, errors.slice(0, 3).join(' | '));
  await context.close();
}

async function storageRefused(browser, url) {
  const context = await browser.newContext(phone);
  await context.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('refused', 'SecurityError'); } });
  });
  const errors = [];
  const page = await open(context, url, errors);
  const notice = await page.locator('#notice').textContent();
  check('storage refused: a notice says progress will not be kept', await page.locator('#notice').isVisible() &&
    notice.includes('progress'), notice.trim().slice(0, 60));
  await startRun(page);
  const state = await dump(page);
  check('storage refused: play goes on, the run counted for this visit', state.gameState === 'game' &&
    state.numberOfGames === 1, `${state.gameState}, ${state.numberOfGames} games`);
  await screenshot(page, 'web-storage-refused.png');
  check('storage refused: no page error', errors.filter((e) => e.startsWith('page error')).length === 0, errors[0] || '');
  await context.close();
}

async function storageFull(browser, url) {
  const context = await browser.newContext(phone);
  // The store refuses writes while window.vellixFull is set, as a full quota does.
  await context.addInitScript(() => {
    window.vellixFull = false;
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function () {
      if (window.vellixFull) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return put.apply(this, arguments);
    };
  });
  const errors = [];
  let page = await open(context, url, errors);
  const gamesBefore = (await dump(page)).numberOfGames;
  await page.evaluate(() => { window.vellixFull = true; });
  await startRun(page);
  await page.evaluate(() => Module.vellix.save());
  await page.waitForFunction(() => Module.vellix.storage.failure !== '', null, { timeout: waitLimit }).catch(() => {});
  const notice = (await page.locator('#notice').textContent()).trim();
  check('storage full: a notice says so and play goes on', notice.includes('full') &&
    (await dump(page)).gameState === 'game', notice.slice(0, 60));
  await page.evaluate(() => { window.vellixFull = false; });
  await saved(page);
  check('storage full: the notice goes once saving works again', !(await page.locator('#notice').isVisible()));
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.calledRun && Module.ccall, null, { timeout: waitLimit });
  await waitFrames(page, 5);
  const reloaded = await dump(page);
  check('storage full: the run counted meanwhile is kept', reloaded.numberOfGames === gamesBefore + 1,
    `${gamesBefore} -> ${reloaded.numberOfGames}`);
  await context.close();
}

// A desktop browser: a landscape window, the mouse. The portrait screen is letterboxed into it.
async function desktopMouse(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
  const errors = [];
  const page = await open(context, url, errors);
  await waitState(page, () => {
    const text = Module.ccall('vellix_button_point', 'string', ['string'], ['PlayButton']);
    return text !== 'null' && JSON.parse(text).settled;
  });
  const play = JSON.parse(await page.evaluate(() => Module.ccall('vellix_button_point', 'string', ['string'], ['PlayButton'])));
  check('desktop: the portrait screen is letterboxed in the middle', Math.abs(play.x - 640) < 5, `PLAY at x ${play.x}`);
  await page.mouse.click(play.x, play.y);
  await waitState(page, () => JSON.parse(Module.ccall('vellix_state_dump', 'string', [], [])).gameState === 'game');
  if ((await dump(page)).activeScreens.includes('TutorialGUI')) {
    await waitState(page, () => {
      const text = Module.ccall('vellix_button_point', 'string', ['string'], ['CloseButton']);
      return text !== 'null' && JSON.parse(text).settled;
    });
    const close = JSON.parse(await page.evaluate(() => Module.ccall('vellix_button_point', 'string', ['string'], ['CloseButton'])));
    await page.mouse.click(close.x, close.y);
    await waitFrames(page, 5);
  }
  const before = (await dump(page)).bar;
  await page.mouse.move(560, 600);
  await page.mouse.down();
  for (let x = 560; x <= 760; x += 20) {
    await page.mouse.move(x, 600);
    await waitFrames(page, 1);
  }
  await page.mouse.up();
  await waitFrames(page, 5);
  const after = (await dump(page)).bar;
  check('desktop: a click on PLAY starts a run and a mouse drag moves the bar', after.x > before.x + 0.5,
    `x ${before.x.toFixed(2)} -> ${after.x.toFixed(2)}`);
  await screenshot(page, 'web-desktop.png');
  check('desktop: no page or console error', errors.length === 0, errors[0] || '');
  await context.close();
}

// --- A real board on loopback -------------------------------------------------------------------

async function freePort() {
  const probe = net.createServer();
  await new Promise((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const port = probe.address().port;
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

async function until(what, test, limit = waitLimit) {
  const end = Date.now() + limit;
  for (;;) {
    try { if (await test()) return; } catch { /* not yet */ }
    if (Date.now() > end) throw new Error(what + ' did not happen within ' + limit / 1000 + ' s');
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

// redis-server and vellix-board with their data in a folder of their own; the board answers
// the page's origin (pageOrigin) with CORS.
async function startBoard(program, pageOrigin) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'vellix-web-board-'));
  const redisPort = await freePort();
  const redis = spawn('redis-server', ['--port', String(redisPort), '--bind', '127.0.0.1', '--dir', folder,
    '--save', '', '--appendonly', 'no'], { stdio: 'ignore' });
  const processes = [redis];
  const stop = () => {
    for (const child of processes) child.kill();
    rmSync(folder, { recursive: true, force: true });
  };
  try {
    await until('redis-server answering', () => new Promise((resolve) => {
      const socket = net.connect(redisPort, '127.0.0.1', () => { socket.end(); resolve(true); });
      socket.on('error', () => resolve(false));
    }));
    const port = await freePort();
    const config = path.join(folder, 'board.json');
    writeFileSync(config, JSON.stringify({ listen: { address: '127.0.0.1', port }, redis: { host: '127.0.0.1',
      port: redisPort }, threads: 2, boards: ['classic'], allowed_origins: [pageOrigin],
      // No vellix-verify worker runs here: the board takes scores unverified, as before replays.
      verification: { required: false } }), { mode: 0o600 });
    const board = spawn(program, ['--config', config], { stdio: 'ignore', env: { ...process.env,
      VELLIX_BOARD_MASTER_KEY: randomBytes(32).toString('hex'), ASAN_OPTIONS: 'detect_leaks=0' } });
    processes.push(board);
    const url = `http://127.0.0.1:${port}`;
    await until('vellix-board answering', async () => (await fetch(url + '/v1/health')).ok);
    return { url, stop };
  } catch (error) {
    stop();
    throw error;
  }
}

// What the board's own HTTP API says: the rows of a top list.
async function boardTop(board, season = '', start = 0) {
  const query = `?n=10&start=${start}` + (season ? `&season=${season}` : '');
  const answer = await (await fetch(board.url + '/v1/boards/classic/top' + query)).json();
  return answer.entries || [];
}

// Another player, registered and scored through the board's API as a game would.
async function otherPlayer(board, name, score) {
  const registered = await (await fetch(board.url + '/v1/players', { method: 'POST',
    headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ name }) })).json();
  const scorePath = '/v1/boards/classic/scores';
  const body = JSON.stringify({ submission: randomBytes(16).toString('hex'), score, seconds: 60, name });
  const timestamp = Math.floor(Date.now() / 1000);
  const nonce = randomBytes(16).toString('hex');
  const text = ['POST', scorePath, timestamp, nonce, createHash('sha256').update(body).digest('hex')].join('\n');
  const answer = await fetch(board.url + scorePath, { method: 'POST', body, headers: {
    'Content-Type': 'application/json', 'X-Vellix-Player': registered.id, 'X-Vellix-Timestamp': String(timestamp),
    'X-Vellix-Nonce': nonce, 'X-Vellix-Signature': createHmac('sha256', registered.token).update(text).digest('hex') } });
  if (!answer.ok) throw new Error('the board refused ' + name + "'s score: " + (await answer.text()));
}

async function waitText(page, name, test) {
  await waitState(page, ([key, source]) => {
    const text = JSON.parse(Module.ccall('vellix_state_dump', 'string', [], [])).texts[key] || '';
    return new RegExp(source).test(text);
  }, [name, test.source]);
}

async function onlineBoard(browser, url, board) {
  // Eleven others already on the board, all above the page's player: the top list has a page 2.
  for (let i = 1; i <= 11; i += 1) await otherPlayer(board, 'Other ' + i, 500 + i);
  const context = await browser.newContext(phone);
  // The site names the board; the page's clock runs an hour ahead of the board's.
  await context.route('**/site.json', (route) => route.fulfill({ contentType: 'application/json',
    body: JSON.stringify({ boardUrl: board.url }) }));
  await context.addInitScript(() => {
    const now = Date.now;
    Date.now = () => now.call(Date) + 3600 * 1000;
  });
  // At first the board cannot be reached.
  const refuse = (route) => route.abort('connectionrefused');
  await context.route(board.url + '/**', refuse);
  const errors = [];
  const logged = [];
  const page = await context.newPage();
  page.on('console', (message) => logged.push(message.text()));
  page.on('pageerror', (error) => errors.push('page error: ' + error.message));
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.calledRun && Module.ccall, null, { timeout: waitLimit });
  await waitFrames(page, 5);
  check('board: the site\'s board is configured', (await dump(page)).onlineBoard.configured);

  // A run left alone ends within about a minute and a half of play.
  await startRun(page);
  await waitState(page, () => JSON.parse(Module.ccall('vellix_state_dump', 'string', [], [])).gameState === 'gameover',
    undefined, 150000);
  await waitFrames(page, 30);
  const over = await dump(page);
  const name = over.settings.playerName;
  check('board: a run finished while the board is down waits in the outbox', over.onlineBoard.pending === 1 &&
    !over.onlineBoard.reachable, `pending ${over.onlineBoard.pending}, reachable ${over.onlineBoard.reachable}`);

  await context.unroute(board.url + '/**', refuse);
  await waitState(page, () => JSON.parse(Module.ccall('vellix_state_dump', 'string', [], [])).onlineBoard.pending === 0,
    undefined).catch(() => {});
  const month = await boardTop(board);
  const allRows = [...month, ...(await boardTop(board, '', 10))];
  const row = allRows.find((entry) => entry.name === name);
  check('board: once reachable, the page registers and its score is on the board\'s top list',
    row !== undefined && row.score === over.score, row ? `${row.name} ${row.score} #${row.rank}` : `no row for ${name}`);
  check('board: the page\'s clock, an hour off, was corrected from the board\'s time',
    logged.some((line) => line.includes("off the board's")));

  await tapButton(page, 'LeaderboardButton');
  await waitText(page, 'LeaderboardGUI/Online/OnlineTitleText', /THIS MONTH 1-10/);
  await waitState(page, () => JSON.parse(Module.ccall('vellix_state_dump', 'string', [], [])).onlineBoard.lastTop !== null);
  const firstPage = (await dump(page)).onlineBoard.lastTop;
  check('board: the leaderboard screen shows this month\'s top ten', firstPage.length === 10 &&
    firstPage[0].name === 'Other 11', firstPage.map((r) => r.name).slice(0, 3).join(', '));
  await tapButton(page, 'OnlineNextButton');
  await waitText(page, 'LeaderboardGUI/Online/OnlineTitleText', /11-20/);
  await waitState(page, (player) => (JSON.parse(Module.ccall('vellix_state_dump', 'string', [], [])).onlineBoard.lastTop || [])
    .some((r) => r.name === player && r.self), name).catch(() => {});
  const secondPage = (await dump(page)).onlineBoard.lastTop || [];
  const own = secondPage.find((r) => r.self);
  check('board: the next page holds the player\'s own line, marked as theirs', own !== undefined &&
    own.name === name && own.score === over.score && own.rank === 12, own ? `#${own.rank} ${own.name}` : 'none');
  await tapButton(page, 'OnlineSeasonButton');
  await waitText(page, 'LeaderboardGUI/Online/OnlineTitleText', /ALL TIME 1-10/);
  await waitState(page, () => (JSON.parse(Module.ccall('vellix_state_dump', 'string', [], [])).onlineBoard.lastTop || [])
    .length === 10).catch(() => {});
  const allTime = await boardTop(board, 'all', 10);
  check('board: all time, as the board has it', allTime.some((r) => r.name === name) &&
    (await dump(page)).onlineBoard.lastTop.length === 10);
  await tapButton(page, 'OnlineAroundButton');
  await waitText(page, 'LeaderboardGUI/Online/OnlineTitleText', /AROUND YOU/);
  await waitState(page, () => {
    const rank = JSON.parse(Module.ccall('vellix_state_dump', 'string', [], [])).onlineBoard.rank;
    return rank !== null && rank.ranked;
  }).catch(() => {});
  const around = (await dump(page)).onlineBoard.rank;
  check('board: around me gives the player\'s rank', around && around.ranked && around.rank === 12 &&
    around.score === over.score, JSON.stringify(around));
  await screenshot(page, 'web-online-board.png');
  await tapButton(page, 'CloseLeaderboardButton');

  // The signed delete, from the menu's settings panel after a reload: the player's id and token
  // were kept with the rest of the page's data.
  await saved(page);
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.calledRun && Module.ccall, null, { timeout: waitLimit });
  await waitFrames(page, 5);
  await tapButton(page, 'SettingsButton');
  await tapButton(page, 'DeleteOnlineDataButton');
  await tapButton(page, 'DeleteOnlineDataButton');
  await waitText(page, 'SettingsGUI/DeleteOnlineDataButton/Label', /deleted|unreachable/).catch(() => {});
  const label = (await dump(page)).texts['SettingsGUI/DeleteOnlineDataButton/Label'];
  const left = [...(await boardTop(board)), ...(await boardTop(board, '', 10)), ...(await boardTop(board, 'all', 10))];
  check('board: the signed delete removes the player\'s lines from the board', label === 'Online data deleted' &&
    !left.some((r) => r.name === name), `${label}; ${left.filter((r) => r.name === name).length} lines left; ` +
    logged.filter((line) => /board/i.test(line)).slice(-2).join(' | '));
  check('board: no page error', errors.length === 0, errors[0] || '');
  await context.close();
}

const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const root = typeof process.getuid === 'function' && process.getuid() === 0;
const browser = await chromium.launch({
  executablePath: chromiumPath(),
  headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', ...(root ? ['--no-sandbox'] : [])],
});
let board = null;
try {
  for (const run of [playAndKeep, storageRefused, storageFull, desktopMouse]) {
    try {
      await run(browser, url);
    } catch (error) {
      check(run.name + ' finished', false, String(error.message || error).split('\n')[0]);
    }
  }
  try {
    if (!process.env.VELLIX_BOARD) throw new Error('VELLIX_BOARD does not name a vellix-board program');
    board = await startBoard(process.env.VELLIX_BOARD, new URL(url).origin);
    await onlineBoard(browser, url, board);
  } catch (error) {
    check('onlineBoard finished', false, String(error.message || error).split('\n')[0]);
  }
} finally {
  if (board) board.stop();
  await browser.close();
  server.close();
}
const failed = results.filter((result) => !result.ok).length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
