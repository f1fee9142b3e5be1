// Drives the page in headless Chromium over the DevTools protocol (Node 20's
// WebSocket, no packages): the loading bar, then a playlist that is not flat; the
// start click; a click on a title plays that track (the samples the page sends to
// the browser's audio output are measured, not guessed) and shows the player
// scene; a key changes the track; the volume is kept in the browser's storage;
// Esc returns to the start screen; no error in the console. Prints the
// load-to-first-scene time and the frame rate.
//   node --experimental-websocket page_test.mjs DEVTOOLS_WS_URL PAGE_URL
// PAGE_TEST_SHOTS=DIR keeps the screenshots it measures in DIR; PAGE_TEST_LOAD_ONLY=1
// stops after the first scene (scripts/bench-web.sh).
import { inflateSync } from "node:zlib";

const [browserUrl, pageUrl] = process.argv.slice(2);
const kPlaylistScene = 21, kPlayerScene = 25;
const kDeadlineMs = 180000;  // the slowest step on a busy machine; never a pass by time

function fail(message) {
  console.log(`page_test: FAIL: ${message}`);
  const lines = typeof consoleLines === "function" ? consoleLines() : [];
  if (lines.length) console.log(`page_test: the page's console until then:\n  ${lines.slice(-40).join("\n  ")}`);
  process.exit(1);
}

// --- The protocol: one socket to the browser, the page's session flattened into it.
const socket = new WebSocket(browserUrl);
await new Promise((resolve, reject) => {
  socket.onopen = resolve;
  socket.onerror = () => reject(new Error("cannot reach the DevTools socket"));
}).catch((e) => fail(e.message));
let nextId = 1;
const pending = new Map();
const events = [];
socket.onmessage = (message) => {
  const m = JSON.parse(message.data);
  if (m.id && pending.has(m.id)) {
    const { resolve, reject } = pending.get(m.id);
    pending.delete(m.id);
    if (m.error) reject(new Error(`${m.error.message} (${m.error.code})`));
    else resolve(m.result);
  } else if (m.method) {
    events.push(m);
  }
};
function send(method, params = {}, sessionId = undefined) {
  const id = nextId++;
  socket.send(JSON.stringify({ id, method, params, sessionId }));
  return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const { targetId } = await send("Target.createTarget", { url: "about:blank" });
const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
const page = (method, params = {}) => send(method, params, sessionId);
await page("Runtime.enable");
await page("Log.enable");
await page("Page.enable");

async function evaluate(expression) {
  const r = await page("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
  return r.result.value;
}
// Polls `probe` (an async function) until it returns a value that is not undefined.
async function waitFor(what, probe) {
  const deadline = Date.now() + kDeadlineMs;
  while (Date.now() < deadline) {
    const value = await probe();
    if (value !== undefined) return value;
    await sleep(50);
  }
  fail(`timed out waiting for ${what}`);
}
const state = () => evaluate("window.Module && Module.player ? Module.player : null");
async function framesPass(count) {  // `count` frames drawn from now on
  const from = (await state()).frames;
  await waitFor(`${count} frames`, async () => ((await state()).frames >= from + count ? true : undefined));
}

// Errors: console.error lines (the program's stderr), uncaught exceptions, and the
// browser's own error entries (a missing file, a WebGL error).
function errors() {
  const found = [];
  for (const e of events) {
    if (e.method === "Runtime.consoleAPICalled" && (e.params.type === "error" || e.params.type === "assert"))
      found.push(`console: ${e.params.args.map((a) => a.value ?? a.description).join(" ")}`);
    if (e.method === "Runtime.exceptionThrown")
      found.push(`exception: ${e.params.exceptionDetails.exception?.description ?? e.params.exceptionDetails.text}`);
    if (e.method === "Log.entryAdded" && e.params.entry.level === "error")
      found.push(`browser: ${e.params.entry.text} ${e.params.entry.url ?? ""}`);
  }
  return found;
}

// Everything the page printed, for a failure's report.
function consoleLines() {
  return events.filter((e) => e.method === "Runtime.consoleAPICalled")
      .map((e) => `${e.params.type}: ${e.params.args.map((a) => a.value ?? a.description).join(" ")}`)
      .concat(errors().filter((line) => !line.startsWith("console: ")));
}

// --- Pictures: a screenshot's PNG decoded (8-bit RGB or RGBA, not interlaced).
function decodePng(bytes) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), type = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 2 && body[9] !== 6)) fail("unexpected screenshot format");
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data)), stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      out[y * stride + x] = (line[x] + predictor) & 255;
    }
  }
  return { width, height, channels, pixels: out };
}
let shots = 0;
// The luma of the canvas's part of the screen: its spread and the picture itself.
async function canvasPicture() {
  const rect = await evaluate("(() => { const r = Module.canvas.getBoundingClientRect(); " +
                              "return [r.left, r.top, r.width, r.height]; })()");
  const shot = await page("Page.captureScreenshot", { format: "png" });
  if (process.env.PAGE_TEST_SHOTS) {  // a directory to keep the screenshots in, for a look by eye
    const { writeFileSync } = await import("node:fs");
    writeFileSync(`${process.env.PAGE_TEST_SHOTS}/shot-${++shots}.png`, Buffer.from(shot.data, "base64"));
  }
  const image = decodePng(Buffer.from(shot.data, "base64"));
  const luma = [];
  const [x0, y0] = [Math.max(0, Math.ceil(rect[0])), Math.max(0, Math.ceil(rect[1]))];
  const [x1, y1] = [Math.min(image.width, Math.floor(rect[0] + rect[2])), Math.min(image.height, Math.floor(rect[1] + rect[3]))];
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) {
      const i = (y * image.width + x) * image.channels, p = image.pixels;
      luma.push(0.299 * p[i] + 0.587 * p[i + 1] + 0.114 * p[i + 2]);
    }
  if (luma.length === 0) fail("the canvas is not on the screenshot");
  const mean = luma.reduce((s, v) => s + v, 0) / luma.length;
  const spread = Math.sqrt(luma.reduce((s, v) => s + (v - mean) ** 2, 0) / luma.length);
  return { rect, luma, spread };
}
function pictureChange(a, b) {
  if (a.luma.length !== b.luma.length) return 255;
  let sum = 0;
  for (let i = 0; i < a.luma.length; ++i) sum += Math.abs(a.luma[i] - b.luma[i]);
  return sum / a.luma.length;
}

// --- Input in page coordinates (CSS pixels).
async function click(x, y) {
  await page("Input.dispatchMouseEvent", { type: "mouseMoved", x, y });
  await framesPass(3);  // the click acts where the last frame saw the mouse
  for (const type of ["mousePressed", "mouseReleased"])
    await page("Input.dispatchMouseEvent", { type, x, y, button: "left", clickCount: 1 });
}
async function key(name, code, keyCode) {
  for (const type of ["keyDown", "keyUp"])
    await page("Input.dispatchKeyEvent", { type, key: name, code, windowsVirtualKeyCode: keyCode });
}

// --- The audio the page sends out: an analyser beside SDL's output node, and a
// count of its buffers that came late (filled after the time they were to play:
// the listener hears a gap).
async function audioProbe(read) {
  return evaluate(`(() => {
    const sdl = Module.SDL2, node = sdl && sdl.audio && sdl.audio.scriptProcessorNode;
    if (!node) return -1;
    if (!window.testAnalyser || window.testAnalyserNode !== node) {
      window.testAnalyser = sdl.audioContext.createAnalyser();
      window.testAnalyser.fftSize = 4096;
      node.connect(window.testAnalyser);
      window.testAnalyserNode = node;
      const fill = node.onaudioprocess, context = sdl.audioContext;
      window.testBuffers = { filled: 0, late: 0, seconds: 0, context };
      node.onaudioprocess = (e) => {
        const counts = window.testBuffers;
        if (counts.context !== context) return fill(e);
        ++counts.filled;
        counts.seconds += e.outputBuffer.length / e.outputBuffer.sampleRate;
        if (e.playbackTime < context.currentTime) ++counts.late;
        fill(e);
      };
    }
    ${read}
  })()`);
}
const audioPeak = () => audioProbe(`const samples = new Float32Array(window.testAnalyser.fftSize);
    window.testAnalyser.getFloatTimeDomainData(samples);
    return samples.reduce((m, v) => Math.max(m, Math.abs(v)), 0);`);
async function audioBuffers() {
  const counts = await audioProbe(`const b = window.testBuffers;
    return { filled: b.filled, late: b.late, seconds: b.seconds, now: b.context.currentTime };`);
  if (!counts || typeof counts.filled !== "number") fail("no audio output to count buffers of");
  return counts;
}
async function waitForSound(what) {
  const peak = await waitFor(what, async () => {
    const p = await audioPeak();
    return p > 0.01 ? p : undefined;
  });
  console.log(`page_test: ${what}: peak ${peak.toFixed(3)}`);
}

// --- The run.
await page("Page.navigate", { url: pageUrl });
let barSeen = false;
const firstScene = await waitFor("the first scene", async () => {
  const s = await state();
  if (s && s.phase === "loading") {
    const size = await evaluate("[Module.canvas.height, Module.canvas.width]");
    if (size[0] === 30 && size[1] > 1) barSeen = true;  // the canvas is the loading bar, 30 pixels high
  }
  return s && s.phase === "start" ? s : undefined;
});
if (!barSeen) fail("the loading bar never showed");
console.log(`page_test: the loading bar showed; load to first scene ${firstScene.firstSceneMs.toFixed(0)} ms`);
if (process.env.PAGE_TEST_LOAD_ONLY) {  // the bench: the load's figure alone
  console.log(`page_test: load to first scene ms: ${firstScene.firstSceneMs.toFixed(0)}`);
  process.exit(0);
}

await framesPass(5);
const playlist = await canvasPicture();
console.log(`page_test: the playlist behind the start screen: luma spread ${playlist.spread.toFixed(1)}`);
if (playlist.spread < 8) fail("the playlist picture is flat");
if (firstScene.scene !== kPlaylistScene) fail(`scene ${firstScene.scene} shows instead of the playlist`);

const [left, top, width, height] = playlist.rect;
await click(left + width / 2, top + height / 2);  // the start screen
await waitFor("the music to start", async () => ((await state()).phase === "playing" ? true : undefined));
if ((await state()).track !== 0) fail("the start click did not play the first track");
await waitForSound("sound of the first track");

// The first track shows in the player scene; Tab shows the playlist. Hover over
// the third title, then click it: it plays, and the player scene shows.
await key("Tab", "Tab", 9);
await waitFor("the playlist after Tab", async () => ((await state()).scene === kPlaylistScene ? true : undefined));
await framesPass(3);
// While the playlist shows over the music: the frame rate and the audio buffers filled.
{
  const [s0, b0, t0] = [await state(), await audioBuffers(), Date.now()];
  await sleep(3000);  // a measurement over a stretch, not a wait
  const [s1, b1] = [await state(), await audioBuffers()];
  // Sound the page gave against the time that passed: a buffer not filled in time
  // is played as silence and never filled.
  const filled = b1.filled - b0.filled, late = b1.late - b0.late;
  const missing = (b1.now - b0.now) - (b1.seconds - b0.seconds), buffer = (b1.seconds - b0.seconds) / filled;
  console.log(`page_test: the playlist over the music: ${((s1.frames - s0.frames) * 1000 / (Date.now() - t0)).toFixed(1)}` +
              ` frames per second, ${filled} audio buffers, ${late} late, ${(missing * 1000).toFixed(0)} ms not filled`);
  // Figures only: Chromium's script-processor output catches up after a stall (a
  // 1.5 s stall of the page, made by hand, showed no buffer late and 9 ms unfilled),
  // so these cannot tell a gap; that buffers are filled at all is checked.
  if (filled === 0 || !(buffer > 0)) fail("no audio buffer was filled while the playlist showed");
}
const hy = height / 2;
const rowY = (row) => top + hy + Math.trunc((-69 * 10 + 115 * row + 57) / 10) * hy / 192;
const onPlaylist = await canvasPicture();
await click(left + 60 * width / 400, rowY(2));
const clicked = await waitFor("the third track after a click on its title", async () => {
  const s = await state();
  return s.track === 2 && s.scene === kPlayerScene ? s : undefined;
});
await framesPass(5);
const player = await canvasPicture();
const change = pictureChange(onPlaylist, player);
console.log(`page_test: the click on the third title plays track ${clicked.track + 1} in scene ${clicked.scene};` +
            ` picture change ${change.toFixed(1)}`);
if (change < 5) fail("the picture did not change from the playlist to the player");
await waitForSound("sound of the third track");

await key("ArrowRight", "ArrowRight", 39);
await waitFor("the next track after Right", async () => ((await state()).track === 3 ? true : undefined));
console.log("page_test: Right plays the fourth track");

// F takes the page to full screen and back; the canvas keeps 4:3 in both.
const fullScreen = () => evaluate("!!document.fullscreenElement");
const canvasShape = () => evaluate("[Module.canvas.clientWidth, Module.canvas.clientHeight]");
for (const wanted of [true, false]) {
  await key("f", "KeyF", 70);
  await waitFor(wanted ? "full screen after F" : "the window again after F",
                async () => ((await fullScreen()) === wanted ? true : undefined));
  await framesPass(3);
  const [w, h] = await canvasShape();
  console.log(`page_test: F: ${wanted ? "full screen" : "window"}, canvas ${w}x${h}`);
  if (!(h > 0) || Math.abs(w * 3 - h * 4) > 4) fail(`the canvas is ${w}x${h}, not 4:3`);
}
if ((await state()).track !== 3) fail("F changed the track");

// The volume is kept in the browser's storage (written at most once a second).
await key("-", "Minus", 189);
const stored = await waitFor("the volume in the browser's storage", async () => {
  const text = await evaluate('localStorage.getItem("tessaravine.settings")');
  return text && text.includes("volume=") ? text : undefined;
});
console.log(`page_test: the browser's storage keeps ${stored.trim().replace(/\n/g, ", ")}`);

// The frame rate while the player shows.
const before = await state(), t0 = Date.now();
await sleep(3000);
const after = await state();
console.log(`page_test: ${((after.frames - before.frames) * 1000 / (Date.now() - t0)).toFixed(1)} frames per second`);

await key("Escape", "Escape", 27);
await waitFor("the start screen after Esc", async () => ((await state()).phase === "start" ? true : undefined));
await click(left + width / 2, top + height / 2);
await waitFor("the music again after a click", async () => ((await state()).phase === "playing" ? true : undefined));
if ((await state()).track !== 3) fail("the music came back with another track");
await waitForSound("sound after Esc and a click");
console.log("page_test: Esc returns to the start screen; a click resumes the track");

await sleep(500);  // messages of the last steps
const found = errors();
if (found.length) fail(`errors in the console:\n  ${found.join("\n  ")}`);
console.log(`page_test: PASS (load to first scene ${firstScene.firstSceneMs.toFixed(0)} ms)`);
process.exit(0);
