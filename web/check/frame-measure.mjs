// Measures the browser build's frames in headless Chromium as a phone would run it (390x844,
// device scale 3, touch): a run with about 500 live balls (Space drops 50 at a time), then the
// time each display frame takes and the share of the wall-clock time the main thread spends in
// the game's loop, at full speed and under Chrome's 4x CPU throttling. Prints one JSON object.
// A measurement for the README, not a check: nothing here passes or fails.
// Usage: node frame-measure.mjs SITE_FOLDER [SECONDS]
import { gameStarted, launchChromium, phonePage, serveSite, stateOf, tapButton } from './phone-page.mjs';

const seconds = Number(process.argv[3] || 5);
const { server, url } = await serveSite(process.argv[2] || 'build/web/site');
const browser = await launchChromium();
const [width, height, scale] = (process.env.VELLIX_VIEWPORT || '390x844x3').split('x').map(Number);
const { context, page } = await phonePage(browser, width, height, scale);
// The same seed as the native side of the measurement.
await page.goto(`${url}?seed=${process.env.VELLIX_SEED || 5}`);
await gameStarted(page);
const state = () => stateOf(page);
const tap = (name) => tapButton(page, name, 300);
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
