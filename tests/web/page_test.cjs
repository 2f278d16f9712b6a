// SPDX-License-Identifier: MIT
// Plays the browser build's page in Debian's Chromium: it loads cleanly, shows sky and sea, flies and bombs with
// held keys, runs at 60 frames a second, ends and starts again, says why it cannot start without WebAssembly, and
// plays the recordings to the Linux build's digests.
//
//   node page_test.cjs WEB_FOLDER DEMO_FOLDER [NATIVE_GAME]
//
// puppeteer-core (from this folder's package.json) drives /usr/bin/chromium; no browser is downloaded. The page is
// served from this process on 127.0.0.1. Everything started here (the browser, the server, its profile folder) is
// ended and removed however the run ends.
"use strict";

const assert = require("node:assert/strict");
const childProcess = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const puppeteer = require("puppeteer-core");

const [webFolder, demoFolder, nativeGame] = process.argv.slice(2);
if (!webFolder || !demoFolder) {
  console.error("usage: node page_test.cjs WEB_FOLDER DEMO_FOLDER [NATIVE_GAME]");
  process.exit(2);
}

// The colours the desktop's tests look for (tests/e2e/lib.sh), and their tolerance.
const SKY = [0, 255, 239], SEA = [0, 0, 255], DARK_BLUE = [0, 0, 192];
const BUDGET_BYTES = 3 * 1024 * 1024;  // the page's files, compressed, as a host sends them
const FIRST_FRAME_MS = 3000;
const HOLD_MS = 250;  // a key held this long is seen by several frames

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                ".png": "image/png", ".data": "application/octet-stream" };

// A static server for the page's folder, as any host would serve it.
function serve(root) {
  const folder = path.resolve(root);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(folder, name === "/" ? "index.html" : name);
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// The canvas as the player sees it, scaled to the game's 800 × 600 pixels: RGBA bytes.
async function gamePixels(page) {
  const canvas = await page.$("#canvas");
  const png = await canvas.screenshot({ encoding: "base64" });
  const rgba = await page.evaluate(async (data) => {
    const image = new Image();
    image.src = "data:image/png;base64," + data;
    await image.decode();
    const scaled = new OffscreenCanvas(800, 600);
    const context = scaled.getContext("2d");
    context.imageSmoothingEnabled = false;
    context.drawImage(image, 0, 0, 800, 600);
    const bytes = context.getImageData(0, 0, 800, 600).data;
    let text = "";
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return btoa(text);
  }, png);
  return Buffer.from(rgba, "base64");
}

// Pixels within the tolerance of the colour in the rectangle x, y, w, h of the game's picture.
function countColour(pixels, [x0, y0, w, h], colour, tolerance = 12) {
  let count = 0;
  for (let y = y0; y < y0 + h; ++y) {
    for (let x = x0; x < x0 + w; ++x) {
      const i = (y * 800 + x) * 4;
      if (Math.abs(pixels[i] - colour[0]) <= tolerance && Math.abs(pixels[i + 1] - colour[1]) <= tolerance &&
          Math.abs(pixels[i + 2] - colour[2]) <= tolerance) ++count;
    }
  }
  return count;
}

// Pixels that differ between two pictures in the rectangle.
function countChanged(a, b, [x0, y0, w, h]) {
  let count = 0;
  for (let y = y0; y < y0 + h; ++y) {
    for (let x = x0; x < x0 + w; ++x) {
      const i = (y * 800 + x) * 4;
      if (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) > 30) ++count;
    }
  }
  return count;
}

// The middle of the plane's columns in its rows (30-67), or null where no plane shows there.
function planeX(pixels) {
  let first = -1, last = -1;
  for (let x = 0; x < 800; ++x) {
    if (countColour(pixels, [x, 30, 1, 38], SKY) < 30) {
      if (first < 0) first = x;
      last = x;
    }
  }
  return first < 0 || last - first > 200 ? null : (first + last) / 2;  // wider: it is crossing an edge
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function holdKey(page, key, ms = HOLD_MS) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
  await sleep(100);
}

// Which way the plane flies: +1 right, -1 left, from two pictures a few frames apart.
async function planeHeading(page) {
  for (let tries = 0; tries < 10; ++tries) {
    const a = planeX(await gamePixels(page));
    await sleep(150);
    const b = planeX(await gamePixels(page));
    if (a !== null && b !== null && a !== b && Math.abs(b - a) < 300) return Math.sign(b - a);
  }
  return 0;
}

async function waitFor(page, what, timeoutMs, ...args) {
  await page.waitForFunction(what, { timeout: timeoutMs, polling: 50 }, ...args);
}

const results = [];
async function check(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push(true);
    console.log(`ok: ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (error) {
    results.push(false);
    console.log(`FAILED: ${name}: ${error.message}`);
  }
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "sjoslag-web-"));
  let server = null, browser = null;
  try {
    server = await serve(webFolder);
    const url = `http://127.0.0.1:${server.address().port}/`;
    browser = await puppeteer.launch({
      executablePath: "/usr/bin/chromium",
      userDataDir: profile,
      args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--autoplay-policy=no-user-gesture-required"],
      defaultViewport: { width: 1024, height: 810 },  // the picture 1024 × 768, the keys' line under it
    });
    const page = await browser.newPage();
    const errors = [];
    page.on("console", (message) => {
      if (message.type() === "error") errors.push(message.text());
    });
    page.on("pageerror", (error) => errors.push(String(error)));

    await check("the page's files fit the budget compressed", async () => {
      let total = 0;
      for (const name of fs.readdirSync(webFolder)) {
        total += zlib.gzipSync(fs.readFileSync(path.join(webFolder, name)), { level: 9 }).length;
      }
      console.log(`  ${(total / 1024 / 1024).toFixed(2)} MB compressed`);
      assert.ok(total <= BUDGET_BYTES, `${total} bytes compressed, over ${BUDGET_BYTES}`);
    });

    await check("the page loads, takes the click and shows the first frame within 3 s", async () => {
      const opened = Date.now();
      await page.goto(url);
      await waitFor(page, () => window.sjoslagPage.state === "ready", 10000);
      await page.click("#overlay");
      const clicked = Date.now();
      await waitFor(page, () => window.sjoslagPage.framesPresented() > 0, 10000);
      const shown = Date.now();
      console.log(`  first frame ${shown - opened} ms after opening the page, ${shown - clicked} ms after the click`);
      assert.ok(shown - opened <= FIRST_FRAME_MS, `the first frame came ${shown - opened} ms after opening`);
    });

    await check("the canvas shows the sky, the sea's outline and the sea", async () => {
      await sleep(1000);
      const pixels = await gamePixels(page);
      const sky = countColour(pixels, [0, 80, 800, 320], SKY);
      assert.ok(sky >= 0.85 * 800 * 320, `rows 80-399 hold only ${sky} pixels of sky colour`);
      const outline = countColour(pixels, [0, 400, 800, 2], DARK_BLUE);
      assert.ok(outline >= 1400, `rows 400-401 hold only ${outline} dark-blue pixels`);
      const sea = countColour(pixels, [2, 402, 796, 114], SEA);
      assert.ok(sea >= 0.7 * 796 * 114, `rows 402-515 hold only ${sea} pixels of sea blue`);
    });

    await check("held arrows fly the plane right and left", async () => {
      await holdKey(page, "ArrowRight");
      assert.equal(await planeHeading(page), 1, "after Right the plane does not fly right");
      await holdKey(page, "ArrowLeft");
      assert.equal(await planeHeading(page), -1, "after Left the plane does not fly left");
    });

    await check("held Ctrl drops a bomb", async () => {
      const before = await gamePixels(page);
      let changed = 0;
      for (let tries = 0; tries < 20 && changed < 5; ++tries) {
        await holdKey(page, "Control");
        changed = countChanged(before, await gamePixels(page), [64, 575, 60, 22]);  // the bombs' counter
      }
      assert.ok(changed >= 5, "the bombs' counter did not change while Ctrl was held");
    });

    await check("the game presents 59 to 61 frames a second over 10 s", async () => {
      const start = await page.evaluate(() => [performance.now(), window.sjoslagPage.framesPresented()]);
      await sleep(10000);
      const end = await page.evaluate(() => [performance.now(), window.sjoslagPage.framesPresented()]);
      const rate = (end[1] - start[1]) / ((end[0] - start[0]) / 1000);
      console.log(`  ${rate.toFixed(2)} frames a second`);
      assert.ok(rate >= 59 && rate <= 61, `${rate.toFixed(2)} frames a second`);
    });

    await check("Escape ends the game, the page says so and starts a new one", async () => {
      await holdKey(page, "Escape");
      await waitFor(page, () => window.sjoslagPage.state === "ended", 5000);
      const said = await page.$eval("#message", (element) => element.textContent);
      assert.equal(said, "The game has ended.");
      await page.click("#start");
      await waitFor(page, () => window.sjoslagPage.state === "playing", 10000);
      const frames = await page.evaluate(() => window.sjoslagPage.framesPresented());
      await waitFor(page, (seen) => window.sjoslagPage.framesPresented() > seen + 30, 5000, frames);
    });

    await check("nothing was written to the console's error stream", async () => {
      assert.deepEqual(errors, []);
    });

    await check("a browser without WebAssembly is told so in one sentence", async () => {
      const bare = await browser.newPage();
      try {
        await bare.evaluateOnNewDocument(() => { delete window.WebAssembly; });
        await bare.goto(url);
        const said = await bare.$eval("#message", (element) => element.textContent);
        assert.equal(said, "This browser cannot run the game: it has no WebAssembly.");
      } finally {
        await bare.close();
      }
    });

    // The recordings, played headless by the page's own build (--timedemo) in a fresh page.
    const demos = fs.readdirSync(demoFolder).filter((name) => name.endsWith(".sjdemo")).sort();
    for (const demo of demos) {
      await check(`the recording ${demo} plays to the Linux build's final digest`, async () => {
        const bytes = fs.readFileSync(path.join(demoFolder, demo)).toString("base64");
        const demoPage = await browser.newPage();
        try {
          await demoPage.goto(url);
          await waitFor(demoPage, () => window.sjoslagPage.state === "ready", 10000);
          const outcome = await demoPage.evaluate(async (data) => {
            const lines = [];
            let status = null;
            await new Promise((resolve) => {
              createSjoslag({
                canvas: document.createElement("canvas"),
                arguments: ["--timedemo", "/recording.sjdemo"],
                preRun: [(module) => module.FS.writeFile("/recording.sjdemo",
                  Uint8Array.from(atob(data), (c) => c.charCodeAt(0)))],
                print: (line) => lines.push(line),
                printErr: (line) => lines.push(line),
                onExit: (code) => { status = code; resolve(); },
                onAbort: (what) => { lines.push("aborted: " + what); resolve(); },
              });
            });
            return { status, lines };
          }, bytes);
          const line = outcome.lines.find((text) => /final digest/.test(text)) || outcome.lines.join(" | ");
          console.log(`  browser: ${line}`);
          assert.equal(outcome.status, 0, outcome.lines.join("\n"));
          const digest = /final digest ([0-9a-f]{16})/.exec(line);
          assert.ok(digest, "no final digest printed");
          if (nativeGame) {
            const native = childProcess.execFileSync(nativeGame, ["--timedemo", path.join(demoFolder, demo)],
                                                     { encoding: "utf8" });
            console.log(`  Linux:   ${native.trim()}`);
            assert.equal(digest[1], /final digest ([0-9a-f]{16})/.exec(native)[1]);
          }
        } finally {
          await demoPage.close();
        }
      });
    }
  } finally {
    if (browser) await browser.close();
    if (server) server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  const passed = results.filter((ok) => ok).length;
  console.log(`${passed} passed, ${results.length - passed} failed`);
  process.exitCode = passed === results.length ? 0 : 1;
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
