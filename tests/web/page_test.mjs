// The program as a web page, in headless Chromium driven by puppeteer-core:
// node page_test.mjs BASE_URL OUT_FOLDER FIRST_NEEDLES
// BASE_URL is the folder served (http://127.0.0.1:PORT/); FIRST_NEEDLES the
// first page's first plotted needles with seed 1 at 20/20, as the desktop
// core drops them (first_needles_probe's JSON). Every step has a time limit;
// a failed step fails the run with its reason. Saves OUT_FOLDER/first-drop.png
// (the page after its first drop, for the screenshot check),
// OUT_FOLDER/watched.png (the third page after its ten needles) and
// OUT_FOLDER/timings.json.
import puppeteer from 'puppeteer-core';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [base, out, needlesFile] = process.argv.slice(2);
if (!base || !out || !needlesFile) {
  console.error('usage: node page_test.mjs BASE_URL OUT_FOLDER FIRST_NEEDLES');
  process.exit(2);
}
const firstNeedles = JSON.parse(fs.readFileSync(needlesFile, 'utf8'));
if (firstNeedles.seed !== 1 || firstNeedles.spacing !== 20 || firstNeedles.length !== 20 ||
    firstNeedles.needles.length !== 10) {
  console.error(`${needlesFile} does not hold the first 10 needles of seed 1 at 20/20`);
  process.exit(2);
}
const chromium = '/usr/bin/chromium';
if (!fs.existsSync(chromium)) {
  console.error(`no browser at ${chromium}: install Debian's chromium`);
  process.exit(1);
}

// Where the window's controls are on the page: the layout's places, the
// window at the page's top-left.
const at = {
  dropButton: [178, 247], fastButton: [178, 279], count1000: [52, 90], count1e8: [52, 173],
  spacing: [215, 96], length: [215, 144], chartTab: [195, 14], link: [395, 559],
  picture: {left: 352, top: 51, width: 361, height: 313},
  // The third page's: its tab, its +1 button and its speed slider's handle.
  watchTab: [360, 14], stepButton: [72, 105], speedSlider: [100, 172],
};

// The browser's fast drop of 100,000,000 needles beside the desktop's on one
// thread, measured now on the same machine: the desktop build's benchmark
// (build/bench/buffon_bench, or BUFFON_DESKTOP_BENCH), the median of three,
// times the drop alone. Its like in the page is the program's own run time,
// the drop and its result line's repaint; the time from the click to the
// result adds the page's handling of the click and the program's summary,
// table and picture, and is kept beside it. Figures, not limits: on a busy
// machine the page's drop slows more than the desktop's. timings.json keeps
// them all.
async function fastDropAgainstDesktop(timings) {
  const bench = process.env.BUFFON_DESKTOP_BENCH || path.resolve('build/bench/buffon_bench');
  check(fs.existsSync(bench), `no desktop benchmark at ${bench}: build the default preset`);
  check(timings.fastDrop > 0 && timings.fastDropRunTime > 0, 'the fast drop of 100,000,000 was not timed');
  const {execFileSync} = await import('node:child_process');
  const report = JSON.parse(execFileSync(bench, [
    '--benchmark_filter=^FastDropKernel/1/1/', '--benchmark_repetitions=3',
    '--benchmark_report_aggregates_only=true', '--benchmark_format=json',
  ], {encoding: 'utf8'}));
  const median = report.benchmarks.find((b) => b.aggregate_name === 'median');
  check(median && median.time_unit === 'ms', 'the desktop benchmark gave no median in ms');
  timings.desktopOneThreadFastDrop = median.real_time / 1000;
  timings.fastDropRunTimeToDesktopOneThread = timings.fastDropRunTime / timings.desktopOneThreadFastDrop;
  timings.fastDropToDesktopOneThread = timings.fastDrop / timings.desktopOneThreadFastDrop;
  return `the program's run time ${timings.fastDropRunTime} s in the browser, ` +
    `${timings.desktopOneThreadFastDrop.toFixed(3)} s on the desktop's one thread: ` +
    `${timings.fastDropRunTimeToDesktopOneThread.toFixed(2)} times (click to result ${timings.fastDrop} s: ` +
    `${timings.fastDropToDesktopOneThread.toFixed(2)} times)`;
}

let failures = 0;
async function step(name, seconds, body) {
  let timer;
  const limit = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`not done in ${seconds} s`)), seconds * 1000); });
  try {
    const detail = await Promise.race([body(), limit]);
    console.log(`ok   ${name}${detail ? ': ' + detail : ''}`);
  } catch (e) {
    failures++;
    console.log(`FAIL ${name}: ${e.message}`);
  } finally {
    clearTimeout(timer);
  }
}
function check(condition, what) {
  if (!condition) throw new Error(what);
}

// A PNG screenshot's pixels (8-bit RGB or RGBA, no interlace), as puppeteer gives them.
function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('ascii', pos + 4, pos + 8);
    const chunk = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = chunk.readUInt32BE(0);
      height = chunk.readUInt32BE(4);
      channels = {2: 3, 6: 4}[chunk[9]];
      check(chunk[8] === 8 && channels && chunk[12] === 0, 'an unexpected PNG format');
    } else if (type === 'IDAT') {
      data.push(chunk);
    }
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let p;
      if (filter === 0) p = 0;
      else if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else {
        const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = (v + p) & 255;
    }
  }
  return {width, height, channels, pixels};
}

// The dark (needle) pixels in a screenshot of the needle picture alone.
function darkPixels(png) {
  const {width, height, channels, pixels} = decodePng(png);
  let dark = 0;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * channels;
      if (pixels[i] < 100 && pixels[i + 1] < 100 && pixels[i + 2] < 100) dark++;
    }
  }
  return dark;
}

// A needle-picture screenshot's pixel at (x, y) as [r, g, b].
function pixelAt(png, x, y) {
  const i = (y * png.width + x) * png.channels;
  return [png.pixels[i], png.pixels[i + 1], png.pixels[i + 2]];
}
const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
// The third page's needle colours: red when crossed, black when not.
const crossedRed = [213, 0, 0], uncrossedBlack = [0, 0, 0];
// The pixels a needle may cover, drawn 3 pixels wide when it is the latest.
const footprint = ([x1, y1, x2, y2]) =>
  ({left: Math.min(x1, x2) - 1, top: Math.min(y1, y2) - 1, right: Math.max(x1, x2) + 1, bottom: Math.max(y1, y2) + 1});
const inside = (r, x, y) => x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;

// The first drop's result on a page just loaded.
async function firstResult(page, seconds) {
  await page.waitForFunction(() => document.getElementById('result').textContent !== '',
                             {timeout: seconds * 1000, polling: 20});
  return page.$eval('#result', (e) => e.textContent);
}
// The canvas's size in the page's pixels and in its own, and the page's
// scrollable size and viewport.
const canvasState = (page) => page.evaluate(() => {
  const c = document.getElementById('screen'), r = c.getBoundingClientRect(), d = document.scrollingElement;
  return {width: r.width, height: r.height, pixels: [c.width, c.height], ratio: devicePixelRatio,
          scroll: [d.scrollWidth, d.scrollHeight], viewport: [innerWidth, innerHeight]};
});
// Waits until the canvas has the size the window's zoom gives it and the
// pixels the ratio asks of that.
async function waitForCanvas(page, width, height, seconds) {
  await page.waitForFunction((w, h) => {
    const c = document.getElementById('screen'), r = c.getBoundingClientRect();
    return Math.abs(r.width - w) <= 1 && Math.abs(r.height - h) <= 1 &&
           Math.abs(c.width - Math.round(r.width * devicePixelRatio)) <= 1;
  }, {timeout: seconds * 1000, polling: 50}, width, height)
      .catch(async () => { throw new Error(`the canvas is not ${width} x ${height}: ${JSON.stringify(await canvasState(page))}`); });
  await new Promise((r) => setTimeout(r, 500));  // Qt's repaint after the resize
  return canvasState(page);
}
// Waits until the canvas has the size of the window at about this zoom, and
// the pixels the ratio asks.
async function waitForCanvasNear(page, zoom, seconds) {
  const deadline = Date.now() + seconds * 1000;
  let state;
  while (Date.now() < deadline) {
    state = await canvasState(page);
    if (nearZoom(state.width, windowSize.width, zoom) && nearZoom(state.height, windowSize.height, zoom) &&
        Math.abs(state.pixels[0] - Math.round(state.width * state.ratio)) <= 1) {
      await new Promise((r) => setTimeout(r, 500));  // Qt's repaint after the resize
      return canvasState(page);
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`at zoom ${zoom} the canvas is ${JSON.stringify(state)}`);
}
// Qt's compositor clears the canvas to this grey where no window covers
// it: the 4 x 4 blocks of a screenshot all of that grey (a text's edge may
// have a pixel or two of it, never a block).
const uncovered = [51, 51, 51];
function uncoveredBlocks(png) {
  let n = 0;
  for (let y = 0; y + 4 <= png.height; y += 4) {
    for (let x = 0; x + 4 <= png.width; x += 4) {
      let all = true;
      for (let dy = 0; dy < 4 && all; dy++) for (let dx = 0; dx < 4 && all; dx++) all = same(pixelAt(png, x + dx, y + dy), uncovered);
      if (all) n++;
    }
  }
  return n;
}
// The layout's sizes come from whole text heights: a zoom's size is within
// 4% of the zoom times the window's.
const nearZoom = (length, design, zoom) => Math.abs(length - design * zoom) <= 0.04 * design * zoom;
// The pixels differing between two screenshots of the window, but for the
// run time, which differs between loads, and the first page's controls,
// drawn as the window's activation and focus have them, which differ
// between two tabs: the tabs, the picture, the notes and the result.
const windowSize = {width: 792, height: 569};
const comparedParts = [{left: 0, top: 0, right: 792, bottom: 50}, {left: 345, top: 0, right: 792, bottom: 569},
                       {left: 0, top: 300, right: 345, bottom: 500}];
function differingPixels(a, b) {
  let n = 0;
  const scale = a.width / windowSize.width;
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      if (!comparedParts.some((r) => inside(r, x / scale, y / scale))) continue;
      if (!same(pixelAt(a, x, y), pixelAt(b, x, y))) n++;
    }
  }
  return n;
}

// The window on the page as it now is, against a fresh page loaded at the
// same metrics: the same size and every compared pixel the same (the run
// time is left out of the comparison); on a difference both
// screenshots are kept in the output folder, named after `name`. Returns
// the decoded screenshot of the page.
async function sameAsLoaded(page, address, metrics, clip, name, what) {
  const zoomedPng = await page.screenshot({clip}), zoomed = decodePng(zoomedPng);
  const fresh = await browser.newPage();
  try {
    const session = await fresh.target().createCDPSession();
    await session.send('Emulation.setDeviceMetricsOverride', metrics);
    await fresh.goto(address, {timeout: 60000});
    await firstResult(fresh, 60);
    await waitForCanvas(fresh, windowSize.width, windowSize.height, 20);
    const loadedPng = await fresh.screenshot({clip}), loaded = decodePng(loadedPng);
    check(zoomed.width === loaded.width && zoomed.height === loaded.height,
          `${what}: ${zoomed.width} x ${zoomed.height} against ${loaded.width} x ${loaded.height}`);
    const differing = differingPixels(zoomed, loaded);
    if (differing) {
      fs.writeFileSync(path.join(out, `zoomed-${name}.png`), zoomedPng);
      fs.writeFileSync(path.join(out, `loaded-${name}.png`), loadedPng);
    }
    check(differing === 0, `${what}, ${differing} pixels differ from a page loaded so`);
  } finally {
    await fresh.close();
    await page.bringToFront();
  }
  return zoomed;
}

// The browser zoomed to 110% and 150%, and then a screen of twice that
// density, with the page loaded: each time the window must be the one a
// page loaded at that zoom shows, pixel for pixel (but for the run time),
// on a canvas with as many pixels as the ratio asks: not garbled, not
// stretched and blurred from the old ratio.
async function browserZoomSteps(page) {
  await step('browser zoom and a new pixel ratio redraw the window whole and sharp', 240, async () => {
    // A page that holds the window at 150% too, where a page loaded starts
    // the window at its zoom 1.
    await page.setViewport({width: 1200, height: 900});
    const address = `${base}index.html?seed=1&count=1000`;
    await page.goto(address, {timeout: 60000});
    await firstResult(page, 60);
    const live = await page.target().createCDPSession();
    const said = [];
    try {
    for (const [zoom, ratio] of [[1.1, 1.1], [1.5, 1.5], [1.5, 3]]) {
      const metrics = {width: Math.round(1200 / zoom), height: Math.round(900 / zoom), deviceScaleFactor: ratio, mobile: false};
      await live.send('Emulation.setDeviceMetricsOverride', metrics);
      const state = await waitForCanvas(page, windowSize.width, windowSize.height, 20);
      check(state.pixels[0] === Math.round(windowSize.width * ratio), `the canvas has ${state.pixels} pixels at ${ratio}`);
      const clip = {x: 0, y: 0, ...windowSize};
      const zoomed = await sameAsLoaded(page, address, metrics, clip, `${ratio}`,
                                        `zoomed live to ${Math.round(zoom * 100)}% at ratio ${ratio}`);
      said.push(`${Math.round(zoom * 100)}% at ratio ${ratio}: ${zoomed.width} x ${zoomed.height} as loaded`);
    }
    } finally {
      await live.send('Emulation.clearDeviceMetricsOverride');
      await page.setViewport({width: 800, height: 600});
    }
    return said.join('; ');
  });
}

// The canvas is the window's size at every zoom: ?scale=2 is twice the
// window, the page scrolling to its far corner; the zoom keys resize it,
// Ctrl+minus leaving no uncovered canvas; a page 412 pixels wide (a phone)
// starts the window at the scale it shows whole.
async function canvasFollowsWindowSteps(page) {
  await step('?scale=2 gives a canvas twice the window, and the page scrolls to it', 120, async () => {
    await page.goto(`${base}index.html?seed=1&count=1000&scale=2`, {timeout: 60000});
    const text = await firstResult(page, 60);
    check(text.startsWith('659 of 1000 lines crossed gridline.'), `said: ${text}`);
    const state = await waitForCanvas(page, 2 * windowSize.width, 2 * windowSize.height, 20);
    check(state.scroll[0] >= state.width && state.scroll[1] >= state.height,
          `the page scrolls over ${state.scroll}, the canvas ${state.width} x ${state.height}`);
    await page.evaluate(() => window.scrollTo(document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight));
    const scrolled = await page.evaluate(() => [scrollX, scrollY]);
    check(scrolled[0] > 700 && scrolled[1] > 500, `scrolled only to ${scrolled}`);
    const corner = decodePng(await page.screenshot());
    const grey = uncoveredBlocks(corner);
    check(grey === 0, `${grey} blocks of uncovered canvas at the far corner`);
    await page.evaluate(() => window.scrollTo(0, 0));
    return `canvas ${state.width} x ${state.height}, scrolled to ${scrolled}`;
  });

  await step("the program's zoom keys resize the canvas, and no canvas is left uncovered", 120, async () => {
    await page.goto(`${base}index.html?seed=1&count=1000`, {timeout: 60000});
    await firstResult(page, 60);
    await page.mouse.click(at.picture.left + 5, at.picture.top + 5);
    const sizes = [];
    // The zoom steps 0.75, 0.5, 0.75, 1 and 1.25 of a text 13 pixels high,
    // as whole text heights: 10, 7 (the smallest), 10, 13 and 16 pixels.
    for (const [key, zoom] of [['Minus', 10 / 13], ['Minus', 7 / 13], ['Equal', 10 / 13], ['Equal', 1], ['Equal', 16 / 13]]) {
      await page.keyboard.down('Control');
      await page.keyboard.press(key);
      await page.keyboard.up('Control');
      const state = await waitForCanvasNear(page, zoom, 20);
      const grey = uncoveredBlocks(decodePng(await page.screenshot()));
      check(grey === 0, `${grey} blocks of uncovered canvas at zoom ${zoom}`);
      check(zoom <= 1 || state.scroll[0] >= state.width, `at zoom ${zoom} the page scrolls only over ${state.scroll}`);
      sizes.push(`${state.width} x ${state.height}`);
    }
    return sizes.join(', ');
  });

  await step('a page 412 pixels wide starts the window at the scale that fits', 120, async () => {
    await page.setViewport({width: 412, height: 915});
    try {
      await page.goto(`${base}index.html?seed=1&count=1000`, {timeout: 60000});
      const text = await firstResult(page, 60);
      check(text.startsWith('659 of 1000 lines crossed gridline.'), `said: ${text}`);
      const state = await canvasState(page);
      // Half the window's size, the smallest zoom, as near as whole text
      // heights come: 7 pixels, not 6.5.
      check(nearZoom(state.width, windowSize.width, 0.52) && state.scroll[0] === state.width,
            `the canvas is ${state.width} x ${state.height} on a page 412 wide, scrolling over ${state.scroll}`);
      const grey = uncoveredBlocks(decodePng(await page.screenshot()));
      check(grey === 0, `${grey} blocks of uncovered canvas`);
      return `canvas ${state.width} x ${state.height}`;
    } finally {
      await page.setViewport({width: 800, height: 600});
    }
  });
}

// The loading line: the bytes of buffon.wasm counted into the progress bar
// as they come, here over a network slowed to 4 MB/s so that the bar is read
// many times on the way; then the program runs as ever.
async function loadingProgressSteps(browser, base) {
  const wasmSize = (await (await fetch(`${base}buffon.wasm`)).arrayBuffer()).byteLength;
  await step('the loading line counts the bytes of buffon.wasm', 120, async () => {
    // A context of its own: nothing of the earlier loads is cached there.
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.setViewport({width: 800, height: 600});
      await page.emulateNetworkConditions({download: 4e6, upload: 1e6, latency: 20});
      await page.goto(`${base}index.html?seed=1&count=1000`, {timeout: 60000, waitUntil: 'domcontentloaded'});
      const reads = [];
      const deadline = Date.now() + 60000;
      while (Date.now() < deadline) {
        const read = await page.evaluate(() => {
          const bar = document.getElementById('progress');
          return {value: bar.value, max: bar.max, hidden: bar.hidden,
                  text: document.getElementById('status').textContent,
                  result: document.getElementById('result').textContent};
        });
        if (read.result !== '') break;
        if (!read.hidden) reads.push(read);
        await new Promise((r) => setTimeout(r, 100));
      }
      await page.emulateNetworkConditions(null);
      const rising = reads.filter((r, i) => r.value > 0 && r.value < r.max && (i === 0 || r.value > reads[i - 1].value));
      check(rising.length >= 5, `the bar over the load: ${reads.map((r) => r.value).join(', ')}`);
      check(reads.every((r) => r.max === wasmSize), `the bar's whole is ${reads.map((r) => r.max)}, not ${wasmSize}`);
      const mb = (wasmSize / 1e6).toFixed(1);
      const said = rising.map((r) => r.text).find((t) => new RegExp(`^Loading the program: \\d+\\.\\d MB of ${mb} MB…$`).test(t));
      check(said, `the loading line said: ${rising.map((r) => r.text).join(' / ')}`);
      const result = await page.$eval('#result', (e) => e.textContent);
      check(result.startsWith('659 of 1000 lines crossed gridline.'), `the first drop said: ${result}`);
      return `${rising.length} rising reads of ${wasmSize} bytes, e.g. "${said}"`;
    } finally {
      await context.close();
    }
  });
}

// The zip's precompressed files, which servers send in place of the
// program's own: each must give back its original byte for byte.
async function precompressedSteps(base) {
  await step('buffon.wasm and buffon.js precompressed with brotli and gzip', 60, async () => {
    const bytes = async (name) => Buffer.from(await (await fetch(`${base}${name}`)).arrayBuffer());
    const sizes = [];
    for (const name of ['buffon.wasm', 'buffon.js']) {
      const original = await bytes(name), br = await bytes(`${name}.br`), gz = await bytes(`${name}.gz`);
      check(original.length > 100000, `${name} is ${original.length} bytes`);
      check(zlib.brotliDecompressSync(br).equals(original), `${name}.br is not ${name}`);
      check(zlib.gunzipSync(gz).equals(original), `${name}.gz is not ${name}`);
      check(br.length < gz.length && gz.length < original.length / 2, `${name}: ${br.length} and ${gz.length} bytes`);
      sizes.push(`${name} ${original.length}, gzip ${gz.length}, brotli ${br.length}`);
    }
    return sizes.join('; ');
  });
}

// A cold load as a first visit has it: each in a browser context of its
// own, with nothing cached (neither the files nor the compiled program),
// from the load's start to the finished first drop; median of 5.
async function coldLoadSteps(browser, base, timings) {
  await step('cold page load to finished first drop, median of 5', 300, async () => {
    const times = [];
    for (let i = 0; i < 5; i++) {
      const context = await browser.createBrowserContext();
      try {
        const page = await context.newPage();
        await page.setViewport({width: 800, height: 600});
        const start = Date.now();
        await page.goto(`${base}index.html?seed=1&count=1000`, {timeout: 60000});
        await page.waitForFunction(() => document.getElementById('result').textContent !== '',
                                   {timeout: 60000, polling: 20});
        times.push((Date.now() - start) / 1000);
        const text = await page.$eval('#result', (e) => e.textContent);
        check(text.startsWith('659 of 1000 lines crossed gridline.'), `said: ${text}`);
      } finally {
        await context.close();
      }
    }
    times.sort((a, b) => a - b);
    timings.coldLoadToFirstDrop = times;
    return `${times[2]} s (${times.join(', ')})`;
  });
}

// The page's fast drop counted on its workers, one a core: the same needles
// as the desktop's and as the page's own count, whether the workers count
// all of it, fail on the way (a failed worker's chunks go to the others,
// and with none left to the page itself), or are missing (the page counts
// all). Each page starts with the desktop's --fast --print run, then drops
// 100,000,000 again once its workers are ready; the three second drops must
// agree. The workers are seen counting (their chunks) or gone. The second
// drops' run times go into timings (figures, not limits).
async function workerSteps(browser, base, timings) {
  const desktop = process.env.BUFFON_DESKTOP || path.resolve('build/src/buffon');
  check(fs.existsSync(desktop), `no desktop program at ${desktop}: build the default preset`);
  const {execFileSync} = await import('node:child_process');
  const printed = execFileSync(desktop, ['--seed', '7', '--count', '100000000', '--fast', '--print'],
                               {encoding: 'utf8', env: {...process.env, QT_QPA_PLATFORM: 'offscreen'}});
  const desktopCount = printed.match(/^(\d+) of 100000000 lines crossed gridline/);
  check(desktopCount, `the desktop printed: ${printed.slice(0, 80)}`);
  const source = await (await fetch(`${base}buffon-counting.js`)).text();
  const variants = [
    {what: 'on the workers'},
    {what: 'with workers failing at odd chunks', file: 'buffon-counting.js', answer: {
      status: 200, contentType: 'text/javascript',
      body: source + '\nconst counting = onmessage;\n' +
        'onmessage = function(e) { if (e.data.chunk % 2 === 1) throw new Error("failed"); counting(e); };\n'}},
    {what: 'without the workers', file: 'buffon-counting.wasm', answer: {status: 404, body: 'missing'}},
  ];
  timings.secondFastDrop = {};
  for (const v of variants) {
    await step(`a fast drop ${v.what} equals the desktop's`, 120, async () => {
      const context = await browser.createBrowserContext();
      try {
        const page = await context.newPage();
        await page.setViewport({width: 800, height: 600});
        if (v.file) {
          await page.setRequestInterception(true);
          page.on('request', (r) => (r.url().endsWith('/' + v.file) ? r.respond(v.answer) : r.continue()));
        }
        await page.goto(`${base}index.html?seed=7&count=100000000&fast=1`, {timeout: 60000});
        const first = await firstResult(page, 60);
        check(first.startsWith(`${desktopCount[1]} of 100000000 lines crossed gridline.`),
              `the first drop said ${first.slice(0, 60)}, the desktop ${desktopCount[0]}`);
        // Ready workers have their loop.
        const ready = async () => {
          const states = await Promise.all(page.workers().map((w) => w.evaluate(() => loop !== null).catch(() => false)));
          return states.filter(Boolean).length;
        };
        const counted = async () => (await Promise.all(page.workers().map(
            (w) => w.evaluate(() => chunksCounted).catch(() => 0)))).reduce((a, b) => a + b, 0);
        const cores = await page.evaluate(() => Math.min(navigator.hardwareConcurrency || 1, 16));
        if (v.file !== 'buffon-counting.wasm') {
          const until = Date.now() + 30000;
          while ((await ready()) < cores && Date.now() < until) await new Promise((r) => setTimeout(r, 100));
          check((await ready()) === cores, `${await ready()} of ${cores} workers ready`);
        }
        const before = await counted();
        await page.evaluate(() => { document.getElementById('result').textContent = ''; });
        await page.mouse.click(...at.fastButton);
        const second = await firstResult(page, 60);
        const after = await counted();
        // A worker given up is gone from the page a moment later.
        const until = Date.now() + 5000;
        while (v.file && page.workers().length > 0 && Date.now() < until) await new Promise((r) => setTimeout(r, 50));
        const workersLeft = page.workers().length;
        v.second = second.match(/^(\d+) of 100000000 lines crossed gridline\./);
        check(v.second, `the second drop said ${second.slice(0, 60)}`);
        const seconds = Number(second.match(/Run time: *(\d+\.\d+) seconds/)[1]);
        timings.secondFastDrop[v.what] = seconds;
        if (!v.file) {
          // 100,000,000 needles in chunks of 2^20: 96 chunks.
          check(after - before === 96, `the workers counted ${after - before} chunks of 96`);
          check(workersLeft === cores, `${workersLeft} of ${cores} workers left`);
        } else {
          check(workersLeft === 0, `${workersLeft} workers left`);
        }
        check(v.second[1] === variants[0].second[1], `${v.second[0]} against ${variants[0].second[0]} on the workers`);
        return `first ${first.slice(0, 9)} as the desktop's, second ${v.second[1]} in ${seconds} s` +
          (v.file ? '' : `, ${after - before} chunks on ${cores} workers`);
      } finally {
        await context.close();
      }
    });
  }
}

// What the page says when it cannot start, each case as a user meets it: a
// file the server does not have, a download cut off, the page opened as a
// file, a browser with WebGL or WebAssembly switched off. The message must
// stand (nothing the loader says afterwards replaces it) and no canvas show.
async function failureSteps(browser, base, out) {
  const wasm = Buffer.from(await (await fetch(`${base}buffon.wasm`)).arrayBuffer());
  const html = await (await fetch(`${base}index.html`)).text();
  const saysOn = async (page, url, expected) => {
    await page.goto(url, {timeout: 60000});
    await page.waitForFunction(() => document.getElementById('status').classList.contains('failed'),
                               {timeout: 30000, polling: 50});
    await new Promise((r) => setTimeout(r, 1000));
    const {text, alert, canvasShown} = await page.evaluate(() => ({
      text: document.getElementById('status').textContent, alert: document.getElementById('alert').textContent,
      canvasShown: getComputedStyle(document.getElementById('screen')).display !== 'none'}));
    check(expected.every((e) => e.test(text)), `the page said: ${text}`);
    check(alert === text, `the alert region said: ${alert}`);
    check(!canvasShown, 'the canvas is shown beside the message');
    return text;
  };
  const served = [
    {what: 'buffon.js missing', file: 'buffon.js', answer: {status: 404, body: 'Not Found'},
     expected: [/^buffon\.js is missing beside this page \(the server answered 404/, /unpack the whole zip/]},
    {what: 'buffon.wasm missing', file: 'buffon.wasm', answer: {status: 404, body: 'Not Found'},
     expected: [/^buffon\.wasm is missing beside this page/, /unpack the whole zip/]},
    {what: 'buffon.wasm cut off at a third', file: 'buffon.wasm',
     answer: {status: 200, contentType: 'application/wasm', body: wasm.subarray(0, Math.floor(wasm.length / 3))},
     expected: [new RegExp(`^The download of buffon\\.wasm broke off after ${(wasm.length / 3e6).toFixed(1)} MB ` +
                           `of ${(wasm.length / 1e6).toFixed(1)} MB: reload the page`)]},
  ];
  for (const c of served) {
    await step(`the page says what to do: ${c.what}`, 90, async () => {
      const page = await browser.newPage();
      try {
        await page.setRequestInterception(true);
        page.on('request', (r) => (r.url().endsWith('/' + c.file) ? r.respond(c.answer) : r.continue()));
        return await saysOn(page, `${base}index.html`, c.expected);
      } finally {
        await page.close();
      }
    });
  }
  await step('the page says what to do: opened as a file', 60, async () => {
    const folder = path.join(out, 'as-a-file');
    fs.mkdirSync(folder, {recursive: true});
    fs.writeFileSync(path.join(folder, 'index.html'), html);
    fs.writeFileSync(path.join(folder, 'qtloader.js'), Buffer.from(await (await fetch(`${base}qtloader.js`)).arrayBuffer()));
    const page = await browser.newPage();
    try {
      return await saysOn(page, `file://${path.resolve(folder)}/index.html`,
                          [/a web server/, /python3 -m http\.server 8000/, /http:\/\/localhost:8000\/index\.html/]);
    } finally {
      await page.close();
    }
  });
  const switchedOff = [
    {what: 'no WebGL', args: ['--disable-3d-apis'], expected: [/no WebGL/, /graphics acceleration/, /reload the page/]},
    // Without the JavaScript optimizer (the browsers' setting for it starts
    // V8 so) there is no WebAssembly.
    {what: 'WebAssembly switched off', args: ['--js-flags=--jitless'],
     expected: [/WebAssembly switched off/, /switch it on/, /reload the page/]},
  ];
  for (const c of switchedOff) {
    await step(`the page says what to do: ${c.what}`, 90, async () => {
      const other = await puppeteer.launch({executablePath: chromium, headless: true,
                                            args: ['--no-sandbox', '--enable-unsafe-swiftshader', ...c.args]});
      try {
        return await saysOn(await other.newPage(), `${base}index.html`, c.expected);
      } finally {
        await other.close();
      }
    });
  }
}

// The page's HTML stand-ins for the first page's controls, as a screen
// reader uses them (keys on focused elements): they follow the window's own
// controls, and a drop set, started and stopped through them alone ends
// with its result in the live region.
async function mirrorSteps(page, base, {result, waitForResult, click}) {
  const mirror = () => page.evaluate(() => ({
    count: [...document.querySelectorAll('#mirror-count input')].findIndex((r) => r.checked),
    counts: [...document.querySelectorAll('#mirror-count label')].map((l) => l.textContent.trim()),
    spacing: document.getElementById('mirror-spacing').value, length: document.getElementById('mirror-length').value,
    stop: !document.getElementById('mirror-stop').disabled}));
  const waitForMirror = (test, what) => page.waitForFunction(test, {timeout: 10000, polling: 20})
      .catch(async () => { throw new Error(`${what}: the mirror holds ${JSON.stringify(await mirror())}`); });
  const typeInto = async (selector, text) => {
    await page.focus(selector);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await page.keyboard.type(text);
    await page.keyboard.press('Tab');
  };

  await step("the page's HTML controls follow the window's", 90, async () => {
    await page.goto(`${base}index.html?seed=1&count=1000`, {timeout: 60000});
    await waitForResult('', 60);
    const first = await mirror();
    check(first.count === 0 && first.spacing === '20' && first.length === '20' && !first.stop &&
          first.counts.length === 6, `after the first drop: ${JSON.stringify(first)}`);
    await click(at.count1e8);
    await waitForMirror(() => document.getElementById('mirror-count-5').checked, 'after a click on 10^8');
    // A length over twice the spacing moves the spacing: the window's rule, shown in the page.
    await click(at.length);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await page.keyboard.type('50');
    await page.keyboard.press('Tab');
    await waitForMirror(() => document.getElementById('mirror-length').value === '50' &&
                        document.getElementById('mirror-spacing').value === '25', 'after length 50 typed in the window');
    return JSON.stringify(await mirror());
  });

  await step("a drop set, run and stopped through the page's HTML controls", 120, async () => {
    await page.focus('#mirror-count-1');
    await page.keyboard.press('Space');
    await typeInto('#mirror-spacing', '30');
    await typeInto('#mirror-length', '25');
    // A value out of bounds is bounded by the window and shown back so.
    await typeInto('#mirror-length', '99');
    await waitForMirror(() => document.getElementById('mirror-length').value === '50', 'after length 99 typed');
    await typeInto('#mirror-length', '25');
    await waitForMirror(() => document.getElementById('mirror-length').value === '25', 'after length 25 typed');
    await page.focus('#mirror-drop');
    const shown = await page.$eval('#mirror', (e) => e.getBoundingClientRect().width);
    check(shown > 100, `the focused controls are ${shown} pixels wide on the page`);
    const before = await result();
    await page.keyboard.press('Enter');
    const text = await waitForResult(before, 60);
    check(/^\d+ of 10000 lines crossed gridline\./.test(text) && /p = \d+\/10000\*30\/25 = /.test(text),
          `the drop said: ${text}`);
    check(await page.$eval('#result', (e) => e.getAttribute('aria-live') === 'polite'), 'the result is no live region');

    await page.focus('#mirror-count-5');
    await page.keyboard.press('Space');
    await page.focus('#mirror-drop');
    await page.keyboard.press('Enter');
    await waitForMirror(() => !document.getElementById('mirror-stop').disabled, 'STOP during a drop of 10^8');
    await page.focus('#mirror-stop');
    await page.keyboard.press('Enter');
    const stopped = await waitForResult(text, 60);
    check(/^Drop stopped after \d+ needles?\./.test(stopped), `STOP said: ${stopped}`);
    await waitForMirror(() => document.getElementById('mirror-stop').disabled, 'STOP after the drop');
    // The window's STOP button and spacing set back for the steps that follow.
    await typeInto('#mirror-spacing', '20');
    await typeInto('#mirror-length', '20');
    await page.focus('#mirror-count-0');
    await page.keyboard.press('Space');
    await waitForMirror(() => document.getElementById('mirror-count-0').checked &&
                        document.getElementById('mirror-spacing').value === '20', 'after setting back');
    return `${text.slice(0, 40)}…; then ${stopped.slice(0, 40)}…`;
  });
}

// A long plotted drop runs as steps that the browser's event loop calls,
// with no asyncify: the browser keeps painting frames all through it (none
// would come while the program held on to the browser), and the drop ends
// with the desktop's texts. t: the main flow's page and helpers.
async function steppedDropSteps({page, click}) {
  await step('a plotted drop of 100,000,000 needles leaves the browser painting throughout', 120, async () => {
    await click(at.count1e8);
    await page.evaluate(() => {
      document.getElementById('result').textContent = '';
      const g = window.dropFrames = {last: performance.now(), longest: 0, frames: 0};
      const frame = (t) => {
        g.longest = Math.max(g.longest, t - g.last);
        g.last = t;
        g.frames++;
        if (!g.stop) requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
    await click(at.dropButton);
    await page.waitForFunction(() => / lines crossed gridline\./.test(document.getElementById('result').textContent),
                               {timeout: 100000, polling: 20});
    const gaps = await page.evaluate(() => { window.dropFrames.stop = true; return window.dropFrames; });
    const text = await page.$eval('#result', (e) => e.textContent);
    const seconds = Number((text.match(/Run time: ([\d.]+) seconds/) || [])[1]);
    check(/^\d+ of 100000000 lines crossed gridline\./.test(text), `the drop said: ${text}`);
    check(seconds > 0.1, `the drop took ${seconds} s: too short to tell whether the browser painted during it`);
    check(gaps.longest < 250 && gaps.frames >= 4 * seconds,
          `${gaps.frames} frames during a drop of ${seconds} s, the longest gap ${gaps.longest.toFixed(0)} ms`);
    await click(at.count1000);
    return `${gaps.frames} frames in ${seconds} s, the longest gap ${gaps.longest.toFixed(0)} ms: ${text.slice(0, 40)}…`;
  });
}

// The page's address: the settings read in the page's words, the run's seed
// written back so that a reload repeats the run, and text from the address
// shown as it was written. t: the main flow's page and helpers.
async function addressSteps(t) {
  const {page, result, waitForResult} = t;
  const alertText = () => page.$eval('#alert', (e) => e.textContent);
  const search = () => page.evaluate(() => location.search);

  await step('?fast=1 and ?fast=true start with the fast drop, ?fast=0 with the plotted one', 120, async () => {
    const said = [];
    for (const [fast, kind] of [['1', 'fast drop'], ['true', 'fast drop'], ['0', 'plotted drop']]) {
      await page.goto(`${base}index.html?seed=1&count=1000&fast=${fast}`, {timeout: 60000});
      await waitForResult('', 60);
      const tip = await page.evaluate(() => location.search);
      check((await alertText()) === '', `fast=${fast} was refused: ${await alertText()}`);
      // The address a run writes names the fast drop only for one.
      check(kind === 'fast drop' ? tip === '?seed=1&count=1000&fast=1' : tip === '?seed=1&count=1000',
            `after fast=${fast} the address is ${tip}`);
      said.push(`fast=${fast}: ${tip}`);
    }
    return said.join('; ');
  });

  await step("the run's seed is written into the address, and a reload repeats the run", 180, async () => {
    // The crossings, which the seed decides; the run time differs.
    const crossed = (text) => (text.match(/^\d+ of 1000 lines crossed gridline/) || ['nothing'])[0];
    await page.goto(`${base}index.html?count=1000`, {timeout: 60000});
    const first = crossed(await waitForResult('', 60));
    const written = await search();
    const seed = written.match(/^\?count=1000&seed=(\d+)$/);
    check(seed, `the address after the first drop: ${written}`);
    await page.reload({timeout: 60000});
    const again = crossed(await waitForResult('', 60));
    check(again === first && (await search()) === written,
          `after a reload: ${again} at ${await search()}, before ${first}`);
    // A shared link is the same address in a new tab.
    const other = await page.browser().newPage();
    await other.setViewport({width: 800, height: 600});
    await other.goto(`${base}index.html${written}`, {timeout: 60000});
    await other.waitForFunction(() => document.getElementById('result').textContent !== '',
                                {timeout: 60000, polling: 20});
    const shared = crossed(await other.$eval('#result', (e) => e.textContent));
    await other.close();
    await page.bringToFront();
    check(shared === first, `the shared link: ${shared}, the first drop ${first}`);
    return `${written}: ${first} on the reload and the shared link`;
  });

  // Each refused in the page's words, the defaults run, and the address
  // cleared of it: the run writes its own seed there.
  await step('print, help, version and unknown names in the address are refused in its words', 240, async () => {
    const cases = [
      ['seed=1&count=1000&print', /^print in the address is for the program on a computer/],
      ['help', /^help in the address is not a setting: the address takes seed, count, spacing, length, fast and scale/],
      ['count=1000&version', /^version in the address is not a setting: this page is buffon \d+\.\d+\.\d+/],
      ['count=1000&colour=red', /^colour=red in the address is not a setting of the page: the address takes seed/],
    ];
    for (const [query, expected] of cases) {
      await page.goto(`${base}index.html?${query}`, {timeout: 60000});
      const first = await waitForResult('', 60);
      const said = await alertText();
      check(expected.test(said) && !said.includes('--'), `?${query}: the alert said: ${said}`);
      check(/^\d+ of 1000000 lines crossed gridline\./.test(first), `?${query}: the first drop said ${first}`);
      const written = await search();
      check(/^\?seed=\d+$/.test(written), `?${query}: the address after the drop is ${written}`);
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => document.getElementById('alert').textContent === '',
                                 {timeout: 10000, polling: 20});
    }
    return `${cases.length} addresses refused, each with the defaults run`;
  });

  await step('markup in the address is shown as the text it is', 120, async () => {
    const seed = '<h1>Your computer is infected</h1><a href="https://example.org/">Click here</a>';
    await page.goto(`${base}index.html?seed=${encodeURIComponent(seed)}`, {timeout: 60000});
    await waitForResult('', 60);
    const said = await alertText();
    check(said === `seed=${seed} in the address is not a whole number from 0 to 4294967295.`, `the alert said: ${said}`);
    check(await page.evaluate(() => !document.querySelector('#alert *') && !document.querySelector('body > h1')),
          'the address made elements of the page');
    await page.keyboard.press('Enter');
    return said;
  });
}

// The menus by mouse and touch, and the page's own buttons beside the
// window. Needs the clipboard's permission and the downloads' folder, given
// by the copying and saving steps.
async function menuSteps(t) {
  const {page, waitForResult} = t;
  // Read while the program writes it, the clipboard may change under the
  // read: that read counts as nothing there yet.
  const clipboard = () => page.evaluate(async () => {
    const found = {};
    try {
      for (const item of await navigator.clipboard.read()) {
        for (const type of item.types) {
          const blob = await item.getType(type);
          found[type] = type.startsWith('text/') ? await blob.text() : blob.size;
        }
      }
    } catch (e) {
      if (e.name !== 'InvalidStateError') throw e;
      return {};
    }
    return found;
  });
  const waitForClipboard = async (type, what) => {
    for (let i = 0; i < 50; i++) {
      const found = await clipboard();
      if (found[type]) return found[type];
      await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error(`${what} put no ${type} on the clipboard`);
  };
  const r = at.picture;
  const point = [r.left + 60, r.top + 60];
  // The menu opens at the point, its first item, Copy picture, just below
  // and right of it.
  const firstItem = [point[0] + 30, point[1] + 10];
  const menuShown = async (before) => {
    const clip = {x: point[0], y: point[1], width: 120, height: 40};
    for (let i = 0; i < 30; i++) {
      const now = await page.screenshot({clip});
      if (Buffer.compare(now, before) !== 0) return;
      await new Promise((done) => setTimeout(done, 100));
    }
    throw new Error('no menu was drawn at the point');
  };

  await step("a right click opens the picture's menu, whose item copies it", 120, async () => {
    await page.goto(`${base}index.html?seed=1&count=1000`, {timeout: 60000});
    await waitForResult('', 60);
    await page.evaluate(() => navigator.clipboard.writeText(''));
    const before = await page.screenshot({clip: {x: point[0], y: point[1], width: 120, height: 40}});
    await page.mouse.click(...point, {button: 'right'});
    await menuShown(before);
    await page.mouse.click(...firstItem);
    const size = await waitForClipboard('image/png', "the menu's Copy picture");
    return `a PNG of ${size} bytes copied from the menu`;
  });

  await step("a long touch opens the picture's menu, and a tap on its item copies it", 120, async () => {
    await page.evaluate(() => navigator.clipboard.writeText(''));
    const before = await page.screenshot({clip: {x: point[0], y: point[1], width: 120, height: 40}});
    await page.touchscreen.touchStart(...point);
    await new Promise((done) => setTimeout(done, 900));
    await page.touchscreen.touchEnd();
    await menuShown(before);
    await page.touchscreen.tap(...firstItem);
    const size = await waitForClipboard('image/png', "the touched menu's Copy picture");
    // A short tap opens no menu: the picture stays as it is.
    await page.evaluate(() => navigator.clipboard.writeText(''));
    const still = await page.screenshot({clip: {x: point[0], y: point[1], width: 120, height: 40}});
    await page.touchscreen.tap(...point);
    await new Promise((done) => setTimeout(done, 1200));
    const after = await page.screenshot({clip: {x: point[0], y: point[1], width: 120, height: 40}});
    check(Buffer.compare(still, after) === 0, 'a short tap opened a menu');
    return `a PNG of ${size} bytes copied by touch`;
  });

  await step("the page's buttons copy and save the picture, the table and the result", 120, async () => {
    const downloads = path.join(out, 'downloads');
    fs.rmSync(downloads, {recursive: true, force: true});
    fs.mkdirSync(downloads, {recursive: true});
    const session = await page.browser().target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    const press = async (action) => {
      const button = await page.$(`button[data-action="${action}"]`);
      check(button && !(await button.evaluate((b) => b.disabled)), `no enabled ${action} button`);
      const box = await button.boundingBox();
      check(box.y >= 569, `the ${action} button is over the window, at ${box.y}`);
      await button.click();
    };
    const downloaded = async (name) => {
      const file = path.join(downloads, name);
      for (let i = 0; i < 100 && !fs.existsSync(file); i++) await new Promise((done) => setTimeout(done, 100));
      check(fs.existsSync(file), `no ${name} downloaded`);
      return fs.readFileSync(file);
    };
    await page.evaluate(() => navigator.clipboard.writeText(''));
    await press('copy-result');
    const text = await waitForClipboard('text/plain', 'Copy result');
    check(text.startsWith('659 of 1000 lines crossed gridline') &&
          text.includes(`seed 1: ${base}index.html?seed=1&count=1000 repeats this`), `Copy result: ${text}`);
    await press('copy-table');
    let table = '';
    for (let i = 0; i < 50 && !table.startsWith('A\t'); i++) {
      await new Promise((done) => setTimeout(done, 100));
      table = (await clipboard())['text/plain'] || '';
    }
    check(table.startsWith('A\tB\tC\tD\tE\tF\tG'), `Copy table: ${table.slice(0, 30)}`);
    await press('copy-picture');
    await waitForClipboard('image/png', 'Copy picture');
    await press('save-picture');
    const png = decodePng(await downloaded('needles.png'));
    check(png.width === 361 && png.height === 313, `the saved picture is ${png.width} x ${png.height}`);
    await press('save-table');
    const csv = (await downloaded('distribution.csv')).toString('utf8');
    check(csv.startsWith('A,B,C,D,E,F,G\r\n'), `the saved table begins ${csv.slice(0, 20)}`);
    return 'the result with its link, the table, the picture; needles.png and distribution.csv saved';
  });
}

// A drop in a tab behind another keeps its speed: a browser of its own
// that, as an ordinary one does, slows the timers of a hidden tab (the
// test's main browser is started without that). The program's own run
// time of 100,000 plotted needles, shown and hidden.
async function backgroundSteps() {
  await step('a drop in a hidden tab runs as fast as in a shown one', 240, async () => {
    const slowing = await puppeteer.launch({
      executablePath: chromium, headless: true, args: ['--no-sandbox', '--enable-unsafe-swiftshader'],
      ignoreDefaultArgs: ['--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                          '--disable-backgrounding-occluded-windows'],
    });
    try {
      const page = await slowing.newPage();
      await page.setViewport({width: 800, height: 600});
      const runTime = async () => {
        await page.waitForFunction(() => document.getElementById('result').textContent !== '',
                                   {timeout: 200000, polling: 500});
        const text = await page.$eval('#result', (e) => e.textContent);
        const seconds = text.match(/Run time: ([\d.]+) seconds/);
        check(seconds, `the drop said ${text}`);
        return Number(seconds[1]);
      };
      await page.goto(`${base}index.html?seed=1&count=100000`, {timeout: 60000});
      const shown = await runTime();
      const front = await slowing.newPage();
      await front.bringToFront();
      // The timers of a hidden tab are slowed only some time after it is hidden.
      await new Promise((r) => setTimeout(r, 2000));
      check(await page.evaluate(() => document.hidden), 'the tab behind is not hidden: nothing is tested');
      const slowed = await page.evaluate(() => new Promise((resolve) => {
        const start = performance.now();
        let n = 0;
        // Chained timers past the fifth are the ones a hidden tab slows.
        const next = () => (++n === 20 ? resolve(performance.now() - start) : setTimeout(next, 0));
        next();
      }));
      check(slowed > 1000, `twenty chained timers of the hidden tab took only ${slowed.toFixed(0)} ms: the browser does not slow them`);
      await page.goto(`${base}index.html?seed=1&count=100000`, {timeout: 60000});
      const hidden = await runTime();
      check(hidden <= 2 * shown + 1, `100,000 needles took ${hidden} s hidden, ${shown} s shown`);
      return `100,000 needles in ${shown} s shown, ${hidden} s hidden (twenty chained timers: ${slowed.toFixed(0)} ms)`;
    } finally {
      await slowing.close();
    }
  });
}

// The page's keys: the browsers' own (developer tools, reload, reopened
// tab) do nothing in the program, its own keys in their place do what the
// menus say, and the tabs have keys of their own. Needs the clipboard's
// permission, given by the copying step.
async function keySteps(t) {
  const {page, result, waitForResult, keys} = t;
  const clipboard = () => page.evaluate(async () => {
    const found = {};
    try {
      for (const item of await navigator.clipboard.read()) {
        for (const type of item.types) found[type] = await (await item.getType(type)).text();
      }
    } catch (e) {
      // Changed under the read by the program's own writing: read again.
      if (e.name !== 'InvalidStateError') throw e;
      return {changing: 'the clipboard changed while it was read'};
    }
    return found;
  });
  const settle = () => new Promise((r) => setTimeout(r, 1000));
  const tableText = () => page.$eval('#table', (e) => e.textContent);

  await step("the browsers' keys copy nothing; the page's own keys copy and turn the pages", 120, async () => {
    await page.goto(`${base}index.html?seed=1&count=1000`, {timeout: 60000});
    await waitForResult('', 60);
    await page.evaluate(() => navigator.clipboard.writeText(''));
    const r = at.picture;
    await page.mouse.click(r.left + 5, r.top + 5);
    for (const letter of ['KeyR', 'KeyC', 'KeyT', 'KeyS']) {
      await keys('Control', 'Shift', letter);
      await settle();
      const found = await clipboard();
      check(Object.values(found).every((v) => v === ''), `Ctrl+Shift+${letter.slice(3)} copied ${JSON.stringify(found).slice(0, 80)}`);
    }
    await keys('Control', 'Alt', 'KeyB');
    let table = '';
    for (let i = 0; i < 50 && !table; i++) {
      await new Promise((r) => setTimeout(r, 100));
      table = (await clipboard())['text/plain'] || '';
    }
    check(table.startsWith('A\tB\tC\tD\tE\tF\tG'), `Ctrl+Alt+B copied: ${table.slice(0, 40)}`);
    check((await tableText()) === '', 'the distribution table was there before its page was shown');
    await keys('Control', 'Alt', 'PageDown');
    await page.waitForFunction(() => document.getElementById('table').textContent.includes('Estimate of Pi'),
                               {timeout: 30000, polling: 50});
    // Back on the first page the drop button is where it was: a drop runs.
    await keys('Control', 'Alt', 'PageUp');
    await settle();
    const before = await result();
    await page.mouse.click(...at.dropButton);
    const next = await waitForResult(before, 60);
    check(/^\d+ of 1000 lines crossed gridline\./.test(next), `after Ctrl+Alt+PageUp the drop said ${next}`);
    return `Ctrl+Shift+R, C, T and S copied nothing; Ctrl+Alt+B the table; Ctrl+Alt+PageDown and PageUp turned the pages`;
  });

  // Tab goes through the window's controls and on to the page's buttons;
  // Shift+Tab from the first of them back into the window.
  await step('Tab leaves the window for the page, and Shift+Tab comes back', 60, async () => {
    await page.mouse.click(...at.count1000);
    const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.dataset.action || document.activeElement.tagName);
    check((await focused()) === 'screen', `a click on the window left the keyboard on ${await focused()}`);
    let presses = 0;
    while ((await focused()) === 'screen' && presses < 40) {
      await page.keyboard.press('Tab');
      presses++;
    }
    const reached = await focused();
    check(reached === 'copy-picture', `after ${presses} Tabs the keyboard is on ${reached}`);
    await keys('Shift', 'Tab');
    check((await focused()) === 'screen', `Shift+Tab from the first button went to ${await focused()}`);
    return `the page's first button after ${presses} Tabs, and back`;
  });

  // What the program asks of the browser when the bottom line is clicked:
  // a new tab that gets no window.opener back to this page.
  await step('the home page opens with noopener', 60, async () => {
    await page.evaluate(() => {
      window.openedWith = [];
      window.open = (...args) => { window.openedWith.push(args); return null; };
    });
    await page.mouse.click(...at.link);
    await page.waitForFunction(() => window.openedWith.length > 0, {timeout: 10000, polling: 50});
    const [address, target, features] = await page.evaluate(() => window.openedWith[0]);
    check(address.startsWith('https://en.wikipedia.org/wiki/Buffon') && target === '_blank' &&
          /(^|,)\s*noopener/.test(features || ''), `opened with ${address}, ${target}, ${features}`);
    return `${target}, ${features}`;
  });

  // The focus on the drop button by Tab from the count, then Enter.
  await step('Enter presses the button with the focus', 60, async () => {
    await page.mouse.click(...at.count1000);
    const before = await result();
    await page.mouse.click(...at.dropButton);
    await waitForResult(before, 60);
    const after = await result();
    await page.keyboard.press('Enter');
    const pressed = await waitForResult(after, 60);
    check(/^\d+ of 1000 lines crossed gridline\./.test(pressed), `Enter's drop said ${pressed}`);
    return pressed.split('\n')[0];
  });
}

// The wheel and a finger over the window scroll the page where the window
// is larger than the browser shows (?scale=2), as over any page; a wheel
// over a control that takes it (a spin edit, the distribution table)
// goes to that control alone.
async function wheelAndSwipeSteps(page) {
  const scrolled = () => page.evaluate(() => [scrollX, scrollY]);
  const waitForScroll = async (expected, what) => {
    for (let i = 0; i < 50; i++) {
      const now = await scrolled();
      if (now[0] === expected[0] && now[1] === expected[1]) return now;
      await new Promise((r) => setTimeout(r, 50));
    }
    throw new Error(`${what}: the page is scrolled to ${await scrolled()}, not ${expected}`);
  };
  const spacing = () => page.$eval('#mirror-spacing', (e) => e.value);
  const load = async () => {
    await page.goto(`${base}index.html?seed=1&count=1000&scale=2`, {timeout: 60000});
    await firstResult(page, 60);
    await waitForCanvas(page, 2 * windowSize.width, 2 * windowSize.height, 20);
    await page.evaluate(() => window.scrollTo(0, 0));
  };

  await step('the wheel over the window scrolls the page, over a spin edit or the table only that', 120, async () => {
    await load();
    const picture = [2 * (at.picture.left + 20), 2 * (at.picture.top + 60)];
    await page.mouse.move(...picture);
    await page.mouse.wheel({deltaY: 150});
    await waitForScroll([0, 150], 'the wheel down over the picture');
    await page.mouse.wheel({deltaX: 120});
    const both = await waitForScroll([120, 150], 'the wheel sideways over the picture');
    await page.mouse.wheel({deltaY: -150});
    await page.mouse.wheel({deltaX: -120});
    await waitForScroll([0, 0], 'the wheel back over the picture');
    // A notch up over the spacing's edit steps it, and the page stays.
    const before = await spacing();
    await page.mouse.move(2 * at.spacing[0], 2 * at.spacing[1]);
    await page.mouse.wheel({deltaY: -120});
    await page.waitForFunction((b) => document.getElementById('mirror-spacing').value !== b,
                               {timeout: 10000, polling: 50}, before)
        .catch(() => { throw new Error(`the wheel over the spacing left it at ${before}`); });
    await new Promise((r) => setTimeout(r, 500));
    const still = await scrolled();
    check(still[0] === 0 && still[1] === 0, `the wheel over the spin edit scrolled the page to ${still}`);
    // Over the distribution table, which scrolls its rows, the rows move
    // and the page stays.
    await page.mouse.click(...picture);
    await page.keyboard.down('Control');
    await page.keyboard.down('Alt');
    await page.keyboard.press('PageDown');
    await page.keyboard.up('Alt');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => document.getElementById('table').textContent.includes('Estimate of Pi'),
                               {timeout: 30000, polling: 50});
    await page.evaluate(() => window.scrollTo(600, 500));
    await waitForScroll([600, 500], 'scrolled to the table');
    await new Promise((r) => setTimeout(r, 500));
    // The rows in the page's coordinates, as a screenshot's clip takes them;
    // the pointer in the part shown.
    const rows = {x: 2 * 420, y: 2 * 380, width: 500, height: 2 * 140};
    const unturned = await page.screenshot({clip: rows});
    await page.mouse.move(rows.x - 600 + rows.width / 2, rows.y - 500 + rows.height / 2);
    await page.mouse.wheel({deltaY: 120});
    let turned = false;
    for (let i = 0; i < 30 && !turned; i++) {
      await new Promise((r) => setTimeout(r, 100));
      turned = Buffer.compare(await page.screenshot({clip: rows}), unturned) !== 0;
    }
    check(turned, "the wheel over the table left its rows where they were");
    const atTable = await scrolled();
    check(atTable[0] === 600 && atTable[1] === 500, `the wheel over the table scrolled the page to ${atTable}`);
    return `over the picture to ${both}; over the spacing ${before} -> ${await spacing()} and over the table ` +
           'its rows, the page unmoved';
  });

  await step('a swipe over the window scrolls the page with the finger', 120, async () => {
    await load();
    const touch = await page.target().createCDPSession();
    const finger = (type, x, y) => touch.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{x, y, id: 1}]});
    const [x0, y0] = [600, 450];
    await finger('touchStart', x0, y0);
    for (let i = 1; i <= 10; i++) await finger('touchMove', x0 - 10 * i, y0 - 25 * i);
    await finger('touchEnd');
    const moved = await waitForScroll([100, 250], 'the swipe 100 left and 250 up');
    return `the page scrolled to ${moved}`;
  });
}

// The keyboard's Menu key opens the focused control's menu as Shift+F10
// does; each page's menu ends with the page turns, which turn the page.
async function menuKeySteps(t) {
  const {page, waitForResult} = t;
  const copied = () => page.evaluate(async () => {
    try {
      const items = await navigator.clipboard.read();
      return items.flatMap((item) => item.types);
    } catch (e) {
      return [];
    }
  });
  await step("the Menu key opens the focused control's menu, and its page turn turns the page", 120, async () => {
    await page.goto(`${base}index.html?seed=1&count=1000`, {timeout: 60000});
    await waitForResult('', 60);
    await page.evaluate(() => navigator.clipboard.writeText(''));
    await page.mouse.click(...at.count1000);
    const clip = {x: 0, y: 0, ...windowSize};
    const before = await page.screenshot({clip});
    await page.keyboard.press('ContextMenu');
    let drawn = false;
    for (let i = 0; i < 30 && !drawn; i++) {
      drawn = Buffer.compare(await page.screenshot({clip}), before) !== 0;
      if (!drawn) await new Promise((r) => setTimeout(r, 100));
    }
    check(drawn, 'the Menu key drew no menu');
    // Its first item, chosen as it opens, is the page's Copy picture.
    await page.keyboard.press('Enter');
    let types = [];
    for (let i = 0; i < 50 && !types.includes('image/png'); i++) {
      await new Promise((r) => setTimeout(r, 100));
      types = await copied();
    }
    check(types.includes('image/png'), `Enter on the menu's first item copied ${types}`);
    // Copy picture, Save picture, Copy result, then Next page.
    await page.keyboard.press('ContextMenu');
    await new Promise((r) => setTimeout(r, 500));
    for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('table').textContent.includes('Estimate of Pi'),
                               {timeout: 30000, polling: 50})
        .catch(() => { throw new Error("the menu's Next page showed no distribution page"); });
    return "Copy picture from the Menu key's menu, and its Next page showed the distribution page";
  });
}

// A new pixel ratio alone, the page's size kept (the page taken to a
// denser screen): the canvas gets the ratio's pixels and the window is
// repainted, pixel for pixel as a page loaded at that ratio.
async function pixelRatioAloneSteps(page) {
  await step('a new pixel ratio with the same size repaints the window as loaded at it', 180, async () => {
    const address = `${base}index.html?seed=1&count=1000`;
    await page.setViewport({width: 800, height: 600});
    await page.goto(address, {timeout: 60000});
    await firstResult(page, 60);
    await waitForCanvas(page, windowSize.width, windowSize.height, 20);
    const live = await page.target().createCDPSession();
    const metrics = {width: 800, height: 600, deviceScaleFactor: 2, mobile: false};
    const clip = {x: 0, y: 0, ...windowSize};
    try {
      await live.send('Emulation.setDeviceMetricsOverride', metrics);
      // Headless Chromium emulates the new ratio without looking at the
      // page's media queries again, as a browser does on a new screen; an
      // emulated media of nothing at all has it look, and changes nothing.
      await live.send('Emulation.setEmulatedMedia', {media: '', features: []});
      const state = await waitForCanvas(page, windowSize.width, windowSize.height, 20);
      check(state.ratio === 2 && state.viewport[0] === 800 && state.pixels[0] === 2 * windowSize.width,
            `after the ratio alone changed: ${JSON.stringify(state)}`);
      await sameAsLoaded(page, address, metrics, clip, 'ratio-alone', 'after the ratio alone changed');
      return `canvas ${state.pixels} at ratio 2, as loaded`;
    } finally {
      await live.send('Emulation.clearDeviceMetricsOverride');
      await page.setViewport({width: 800, height: 600});
    }
  });
}

const browser = await puppeteer.launch({
  executablePath: chromium, headless: true,
  args: ['--no-sandbox', '--window-size=800,600', '--enable-unsafe-swiftshader'],
});
const timings = {};
try {
  const page = await browser.newPage();
  await page.setViewport({width: 800, height: 600});
  const pageErrors = [];
  page.on('pageerror', (e) => pageErrors.push(e.message));
  const result = () => page.$eval('#result', (e) => e.textContent);
  const waitForResult = async (before, seconds) => {
    await page.waitForFunction((b) => {
      const t = document.getElementById('result').textContent;
      return t !== '' && t !== b;
    }, {timeout: seconds * 1000, polling: 20}, before);
    return result();
  };
  const click = async ([x, y]) => page.mouse.click(x, y);

  // The needle picture's place on the page is known to a pixel or two: a
  // picture taken out of the program must be found there, every pixel equal,
  // within 2 pixels of it.
  const checkOnPage = async (picture, what) => {
    const r = at.picture, m = 2;
    const shown = decodePng(await page.screenshot({
      clip: {x: r.left - m, y: r.top - m, width: r.width + 2 * m, height: r.height + 2 * m}}));
    let fewest = Infinity;
    for (let dy = 0; dy <= 2 * m && fewest > 0; dy++) {
      for (let dx = 0; dx <= 2 * m && fewest > 0; dx++) {
        let differing = 0;
        for (let y = 0; y < picture.height && differing < fewest; y++) {
          for (let x = 0; x < picture.width; x++) {
            const a = (y * picture.width + x) * picture.channels;
            const b = ((y + dy) * shown.width + x + dx) * shown.channels;
            if (picture.pixels[a] !== shown.pixels[b] || picture.pixels[a + 1] !== shown.pixels[b + 1] ||
                picture.pixels[a + 2] !== shown.pixels[b + 2]) differing++;
          }
        }
        fewest = Math.min(fewest, differing);
      }
    }
    check(fewest === 0, `${what} is not on the page: at best ${fewest} pixels differ`);
  };
  const keys = async (...names) => {
    for (const n of names) await page.keyboard.down(n);
    for (const n of [...names].reverse()) await page.keyboard.up(n);
  };

  await step('the first drop of a page loaded with ?seed=1&count=1000', 120, async () => {
    const start = Date.now();
    await page.goto(`${base}index.html?seed=1&count=1000`, {timeout: 60000});
    const text = await waitForResult('', 60);
    timings.firstDrop = (Date.now() - start) / 1000;
    check(text.startsWith('659 of 1000 lines crossed gridline.'), `said: ${text}`);
    await page.screenshot({path: path.join(out, 'first-drop.png')});
    return `${timings.firstDrop} s after the load began: ${text.slice(0, 60)}…`;
  });

  // The browser slowed six times, so that screenshots, which take a while
  // each, come many times during the drawing of the 1,000 needles.
  await step('the needles of a plotted drop appear one by one', 120, async () => {
    await page.emulateCPUThrottling(6);
    await page.goto(`${base}index.html?seed=2`, {timeout: 60000});
    const counts = [];
    const deadline = Date.now() + 60000;
    const r = at.picture;
    const clip = {x: r.left, y: r.top, width: r.width, height: r.height};
    while (Date.now() < deadline && counts.length < 200) {
      counts.push(darkPixels(await page.screenshot({clip})));
      if ((await result()) !== '') break;
    }
    // Seen part-drawn at least twice, each time with more needles than before.
    const last = counts.at(-1);
    await page.emulateCPUThrottling(1);
    const partial = counts.filter((c, i) => i > 0 && c > counts[i - 1] && c > 100 && c < 0.95 * last);
    check(partial.length >= 3, `dark pixels over successive screenshots: ${counts.join(', ')}`);
    return `${counts.length} screenshots, the needles' dark pixels rising from ${counts[0]} through ${partial.length} part-drawn pictures to ${last}`;
  });

  await step('a fast drop of 100,000,000 needles', 120, async () => {
    const before = await result();
    await click(at.count1e8);
    const start = Date.now();
    await click(at.fastButton);
    const text = await waitForResult(before, 100);
    timings.fastDrop = (Date.now() - start) / 1000;
    check(/^\d+ of 100000000 lines crossed gridline\./.test(text), `said: ${text}`);
    const runTime = text.match(/Run time: *(\d+\.\d+) seconds/);
    check(runTime, `no run time in: ${text}`);
    timings.fastDropRunTime = Number(runTime[1]);
    return `${timings.fastDrop} s, run time ${timings.fastDropRunTime} s: ${text.slice(0, 50)}…`;
  });
  await step("the fast drop against the desktop's one thread", 60, () => fastDropAgainstDesktop(timings));

  await step("the distribution page's table", 60, async () => {
    await click(at.chartTab);
    await page.waitForFunction(() => document.getElementById('table').textContent.split('\n').length > 300,
                               {timeout: 30000, polling: 50});
    const lines = (await page.$eval('#table', (e) => e.textContent)).split('\n');
    check(lines.at(-1).startsWith('Estimate of Pi = 2/P = '), `the table ends: ${lines.at(-1)}`);
    await click([60, 14]);  // back to the first page
    return `${lines.length} lines, the last "${lines.at(-1).trim()}"`;
  });

  // The needle length typed over: "1", then "15" (both within twice the
  // spacing of 20, so the spacing stays as it is).
  await step('typing into the spin edit sets the next drop', 60, async () => {
    await click(at.length);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await page.keyboard.type('15');
    await page.keyboard.press('Tab');
    await click(at.count1000);
    const before = await result();
    await click(at.dropButton);
    const text = await waitForResult(before, 60);
    check(/p = \d+\/1000\*20\/15 = /.test(text), `said: ${text}`);
    return text.match(/p = [^ ]+/)[0];
  });

  // Escape pressed every 50 ms from the click on: the drop stops at a yield.
  await step('Escape stops a plotted drop of 100,000,000 needles', 120, async () => {
    await click(at.count1e8);
    const before = await result();
    await click(at.dropButton);
    let text = '';
    while ((text = await result()) === before) {
      await page.keyboard.press('Escape');
      await new Promise((r) => setTimeout(r, 50));
    }
    // An Escape that reaches the page at the drop's first turn stops it
    // after one needle, which the result says in the singular.
    const stopped = text.match(/^Drop stopped after (\d+) needles?\./);
    check(stopped && Number(stopped[1]) < 100000000, `said: ${text}`);
    return `stopped after ${stopped[1]} needle(s)`;
  });

  await step('the bottom line opens the home page in a new tab', 60, async () => {
    const opened = new Promise((resolve) => {
      const seen = (t) => {
        if (t.url().startsWith('http')) {
          browser.off('targetcreated', seen);
          browser.off('targetchanged', seen);
          resolve(t);
        }
      };
      browser.on('targetcreated', seen);
      browser.on('targetchanged', seen);
    });
    await click(at.link);
    const target = await opened;
    const url = target.url();
    check(url.startsWith('https://en.wikipedia.org/wiki/Buffon'), `opened ${url}`);
    // The new tab is closed, and the page is the one in front again: the
    // clipboard serves only the page in front.
    const tab = await target.page();
    if (tab && tab !== page) await tab.close();
    await page.bringToFront();
    return url;
  });

  await step('page load to finished first drop, median of 5 loads', 300, async () => {
    const times = [];
    for (let i = 0; i < 5; i++) {
      const start = Date.now();
      await page.goto(`${base}index.html?seed=1&count=1000`, {timeout: 60000});
      await waitForResult('', 60);
      times.push((Date.now() - start) / 1000);
    }
    times.sort((a, b) => a - b);
    timings.loadToFirstDrop = times;
    return `${times[2]} s (${times.join(', ')})`;
  });

  // A page has no folders of its own: saving downloads the file. Ctrl+S
  // after a drop gives the needle picture, with the pixels the page shows;
  // Ctrl+Alt+S on the distribution page the table as CSV, with the
  // numbers the table shows.
  await step('saving downloads the picture as PNG and the table as CSV', 120, async () => {
    const downloads = path.join(out, 'downloads');
    fs.rmSync(downloads, {recursive: true, force: true});
    fs.mkdirSync(downloads, {recursive: true});
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    const downloaded = async (name) => {
      const file = path.join(downloads, name);
      for (let i = 0; i < 300 && !fs.existsSync(file); i++) await new Promise((r) => setTimeout(r, 100));
      check(fs.existsSync(file), `no ${name} downloaded: ${fs.readdirSync(downloads).join(', ') || 'nothing'}`);
      return fs.readFileSync(file);
    };
    await page.goto(`${base}index.html?seed=1&count=1000`, {timeout: 60000});
    await waitForResult('', 60);
    const r = at.picture;
    await click([r.left + 5, r.top + 5]);  // the page's keyboard, on the picture
    await keys('Control', 'KeyS');
    const saved = decodePng(await downloaded('needles.png'));
    check(saved.width === 361 && saved.height === 313, `the picture is ${saved.width} x ${saved.height}`);
    await checkOnPage(saved, 'the saved picture');

    await click(at.chartTab);
    await page.waitForFunction(() => document.getElementById('table').textContent.includes('Estimate of Pi'),
                               {timeout: 30000, polling: 50});
    await keys('Control', 'Alt', 'KeyS');
    const csv = (await downloaded('distribution.csv')).toString('utf8');
    const rows = csv.split('\r\n');
    check(rows[0] === 'A,B,C,D,E,F,G' && rows.at(-1) === '', `the CSV begins ${rows[0]} and ends ${rows.at(-1)}`);
    const fromCsv = rows.slice(1, -1).map((row) => row.split(',').map(Number));
    const fromTable = (await page.$eval('#table', (e) => e.textContent)).split('\n')
        .filter((line) => /^\s*\d+\.\d(\s+[\d.,]+){6}\s*$/.test(line))
        .map((line) => line.trim().split(/\s+/).map((v) => Number(v.replace(/,/g, ''))));
    check(fromCsv.length > 0 && JSON.stringify(fromCsv) === JSON.stringify(fromTable),
          `the CSV's ${fromCsv.length} rows differ from the table's ${fromTable.length}`);
    await click([60, 14]);  // back to the first page
    return `needles.png 361 x 313 as shown; distribution.csv ${fromCsv.length} rows as in the table`;
  });

  // Ctrl+Alt+R and Ctrl+Alt+C on the same run (seed 1, 1,000 needles):
  // the browser's clipboard gets the result with its interval and seed, and
  // the picture as PNG.
  await step('copying puts the result and the picture on the clipboard', 60, async () => {
    await browser.defaultBrowserContext().overridePermissions(new URL(base).origin,
        ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const clipboard = () => page.evaluate(async () => {
      const found = {};
      for (const item of await navigator.clipboard.read()) {
        for (const type of item.types) found[type] = Array.from(new Uint8Array(await (await item.getType(type)).arrayBuffer()));
      }
      return found;
    });
    await page.evaluate(() => navigator.clipboard.writeText(''));
    const r = at.picture;
    await click([r.left + 5, r.top + 5]);
    await keys('Control', 'Alt', 'KeyR');
    let found = {};
    for (let i = 0; i < 50 && !(found['text/plain'] || []).length; i++) {
      await new Promise((done) => setTimeout(done, 100));
      found = await clipboard();
    }
    const lines = Buffer.from(found['text/plain'] || []).toString('utf8').split('\n');
    check(lines[0] === '659 of 1000 lines crossed gridline' &&
          lines.includes('95% interval 2.908 to 3.179 (standard error 0.069)') &&
          lines.includes(`seed 1: ${base}index.html?seed=1&count=1000 repeats this`), `copied: ${lines.join(' / ')}`);
    await keys('Control', 'Alt', 'KeyC');
    for (let i = 0; i < 50 && !found['image/png']; i++) {
      await new Promise((done) => setTimeout(done, 100));
      found = await clipboard();
    }
    check(found['image/png'], `the clipboard holds ${Object.keys(found).join(', ') || 'nothing'}`);
    const picture = decodePng(Buffer.from(found['image/png']));
    check(picture.width === 361 && picture.height === 313, `the picture is ${picture.width} x ${picture.height}`);
    await checkOnPage(picture, 'the copied picture');
    return `${lines.length - 1} lines of result, the picture 361 x 313 as shown`;
  });

  // The third page's figures as the page holds them for screen readers.
  const figures = () => page.$eval('#figures', (e) => e.textContent);
  const shownCounts = async () => {
    const text = await figures();
    const n = text.match(/Needles n: ([\d,.\u00a0 ]+)/), k = text.match(/Crossings k: ([\d,.\u00a0 ]+)/);
    check(n && k, `the figures say: ${text}`);
    return {n: Number(n[1].replace(/\D/g, '')), k: Number(k[1].replace(/\D/g, '')), text};
  };
  const waitForNeedles = async (n, seconds) => {
    await page.waitForFunction((want) => {
      const shown = document.getElementById('figures').textContent.match(/Needles n: ([^\n]*)\n/);
      return shown && Number(shown[1].replace(/\D/g, '')) === want;
    }, {timeout: seconds * 1000, polling: 20}, n);
    return shownCounts();
  };
  const fieldShot = async (m) => {
    const r = at.picture;
    return decodePng(await page.screenshot({clip: {x: r.left - m, y: r.top - m, width: r.width + 2 * m, height: r.height + 2 * m}}));
  };

  // With ?seed=1 the third page's first run drops the first page's first
  // plotted needles: five by Right, five by clicks on +1, each read back from
  // the figures, then the field's pixels, each needle in its colour where no
  // later needle lies over it, and no needle pixel anywhere else.
  await step('the third page drops 10 needles one by one, those of the first drop', 120, async () => {
    await page.goto(`${base}index.html?seed=1&count=1000`, {timeout: 60000});
    await waitForResult('', 60);
    await click(at.watchTab);
    await page.waitForFunction(() => document.getElementById('figures').textContent.startsWith('Needles n: 0\n'),
                               {timeout: 10000, polling: 20});
    const m = 4;
    let shot = await fieldShot(m);
    check(darkPixels(await page.screenshot({clip: {x: at.picture.left, y: at.picture.top, width: at.picture.width,
                                                   height: at.picture.height}})) === 0,
          'the field is not empty on the third page before its first needle');
    const needles = firstNeedles.needles;
    let k = 0;
    for (let i = 1; i <= 10; i++) {
      if (i <= 5) await page.keyboard.press('ArrowRight');
      else await click(at.stepButton);
      k += needles[i - 1].crossings;
      const shown = await waitForNeedles(i, 10);
      check(shown.k === k, `after needle ${i} the figures say k = ${shown.k}, the first drop ${k}`);
    }
    const {text} = await shownCounts();
    const estimate = (2 * 20 * 10 / (20 * k)).toFixed(6);
    check(text.includes(`Crossings per needle k/n: ${(k / 10).toFixed(4)}`) && text.includes(`Estimate of pi: ${estimate}`),
          `the figures after 10 needles: ${text}`);

    shot = await fieldShot(m);
    await page.screenshot({path: path.join(out, 'watched.png')});
    // The field's place is known to a few pixels: the offset at which the
    // grid's rows are blue from the field's first column to its last.
    const blue = [0, 0, 255], lastColumn = at.picture.width - 1;
    let offset = null;
    for (let dy = 1; dy <= 2 * m && !offset; dy++) {
      for (let dx = 1; dx <= 2 * m && !offset; dx++) {
        if ([20, 100, 300].every((row) => !same(pixelAt(shot, dx - 1, dy + row), blue) &&
                                          same(pixelAt(shot, dx, dy + row), blue) &&
                                          same(pixelAt(shot, dx + lastColumn, dy + row), blue) &&
                                          !same(pixelAt(shot, dx + lastColumn + 1, dy + row), blue) &&
                                          !same(pixelAt(shot, dx, dy + row - 1), blue))) offset = [dx, dy];
      }
    }
    check(offset, 'no blue grid lines 20 pixels apart on the third page');
    const [dx, dy] = offset;
    const {left, top, width, height} = {left: 0, top: 0, width: at.picture.width, height: at.picture.height};
    let red = 0, black = 0;
    needles.forEach((needle, j) => {
      const [x1, y1, x2, y2] = needle.line;
      for (const [x, y] of [[x1, y1], [x2, y2]]) {
        if (x < left || y < top || x >= width || y >= height) continue;
        if (needles.slice(j + 1).some((later) => inside(footprint(later.line), x, y))) continue;
        const want = needle.crossings > 0 ? crossedRed : uncrossedBlack;
        const got = pixelAt(shot, x + dx, y + dy);
        check(same(got, want), `needle ${j + 1}'s end ${x}, ${y} is ${got}, not ${want}`);
        needle.crossings > 0 ? red++ : black++;
      }
    });
    check(red >= 4 && black >= 4, `only ${red} red and ${black} black needle ends seen`);
    let stray = 0, needlePixels = 0;
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        const p = pixelAt(shot, x + dx, y + dy);
        if (!same(p, crossedRed) && !same(p, uncrossedBlack)) continue;
        needlePixels++;
        if (!needles.some((n) => inside(footprint(n.line), x, y))) stray++;
      }
    }
    check(stray === 0 && needlePixels > 100, `${stray} of ${needlePixels} needle pixels lie outside the 10 needles`);
    return `n = 10, k = ${k} as the first drop's first needles, estimate ${estimate}; ` +
           `${red} red and ${black} black needle ends where they were dropped, ${needlePixels} needle pixels`;
  });

  // As fast as the machine goes: the figures grow between reads, the page
  // keeps painting (the longest gap between two of the browser's frames is
  // measured), and Space pressed during the dropping pauses it.
  await step('the third page at full speed keeps answering and pauses', 120, async () => {
    await click(at.speedSlider);
    await page.keyboard.press('End');
    const before = (await shownCounts()).n;
    await page.evaluate(() => {
      window.frameGaps = {last: performance.now(), longest: 0, frames: 0};
      const frame = (t) => {
        const g = window.frameGaps;
        g.longest = Math.max(g.longest, t - g.last);
        g.last = t;
        g.frames++;
        if (!g.stop) requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
    await page.keyboard.press('Space');
    const reads = [];
    for (let i = 0; i < 8; i++) {
      await new Promise((r) => setTimeout(r, 150));
      reads.push((await shownCounts()).n);
    }
    check(reads.every((n, i) => n > (i ? reads[i - 1] : before)), `the needles over 8 reads: ${reads.join(', ')}`);
    const pressed = Date.now();
    await page.keyboard.press('Space');
    const answered = Date.now() - pressed;
    let paused = (await shownCounts()).n, still = 0;
    while (still < 3) {
      await new Promise((r) => setTimeout(r, 100));
      const n = (await shownCounts()).n;
      still = n === paused ? still + 1 : 0;
      paused = n;
      check(Date.now() - pressed < 5000, 'the dropping did not pause within 5 s of Space');
    }
    const gaps = await page.evaluate(() => { window.frameGaps.stop = true; return window.frameGaps; });
    timings.watchedLongestFrameGap = gaps.longest / 1000;
    timings.watchedNeedlesASecond = reads.at(-1) / 1.2;
    check(gaps.frames > 10 && gaps.longest < 250, `${gaps.frames} frames, the longest gap ${gaps.longest} ms`);
    // The slider keeps its own arrow and Home keys: Shift+Tab takes the
    // focus back to the +100 button, where the page's keys act.
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    await page.keyboard.press('ArrowRight');
    await waitForNeedles(paused + 1, 10);
    await page.keyboard.press('Home');
    await waitForNeedles(0, 10);
    check(paused >= reads.at(-1), `paused at ${paused}, after ${reads.at(-1)} needles`);
    return `needles ${reads.join(', ')} every 150 ms; Space answered in ${answered} ms, paused at ${paused}; ` +
           `${gaps.frames} frames, the longest gap ${gaps.longest.toFixed(0)} ms; then Right and Home on a button`;
  });

  // At 10 needles a second (four notches down from full speed) the figures
  // are read every 20 ms for 1.5 s: each needle in turn, none skipped, about
  // 15 in all, the first at once.
  await step('the third page at 10 needles a second shows each needle', 60, async () => {
    await click(at.speedSlider);
    for (let i = 0; i < 4; i++) await page.keyboard.press('ArrowLeft');
    const before = (await shownCounts()).n;
    const seen = [before];
    // A jump of two between reads more than 80 ms apart may be the reader's
    // delay on a busy machine, not a needle skipped: only jumps between
    // closer reads count.
    const skipped = [];
    await page.keyboard.press('Space');
    const start = Date.now();
    let lastRead = Date.now();
    while (Date.now() - start < 1500) {
      const n = (await shownCounts()).n;
      const now = Date.now();
      if (n !== seen.at(-1)) {
        if (n !== seen.at(-1) + 1 && now - lastRead <= 80) skipped.push(`${seen.at(-1)} to ${n}`);
        seen.push(n);
      }
      lastRead = now;
      await new Promise((r) => setTimeout(r, 20));
    }
    await page.keyboard.press('Space');
    const dropped = seen.at(-1) - before;
    check(seen.every((n, i) => i === 0 || n > seen[i - 1]), `the needles seen: ${seen.join(', ')}`);
    check(skipped.length === 0, `needles skipped between close reads: ${skipped.join(', ')}; seen ${seen.join(', ')}`);
    check(dropped >= 8 && dropped <= 22, `${dropped} needles in 1.5 s at 10 a second`);
    return `${dropped} needles in 1.5 s, each seen: ${seen.join(', ')}`;
  });

  // The box is drawn on the canvas; the page's alert region says the same
  // for screen readers while the box is open. A click on the window behind
  // does nothing there (the box blocks it) but gives the page the keyboard,
  // and Enter closes the box.
  await step('a bad setting in the address is said in a box, and the defaults run', 120, async () => {
    await page.goto(`${base}index.html?count=7`, {timeout: 60000});
    const first = await waitForResult('', 60);
    const said = await page.$eval('#alert', (e) => e.textContent);
    const expected = 'count=7 in the address is not one of 1000, 10000, 100000, 1000000, 10000000 and 100000000.';
    check(said === expected, `the alert region said: ${said}`);
    check(/^\d+ of 1000000 lines crossed gridline\./.test(first), `the first drop said: ${first}`);
    await click(at.count1000);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('alert').textContent === '',
        {timeout: 10000, polling: 20});
    await click(at.dropButton);
    const next = await waitForResult(first, 60);
    check(/^\d+ of 1000000 lines crossed gridline\./.test(next), `the click behind the box went through: ${next}`);
    return said;
  });

  // Input and the address.
  await menuSteps({page, result, waitForResult, click, keys});
  await backgroundSteps();
  await keySteps({page, result, waitForResult, click, keys});
  await addressSteps({page, result, waitForResult, click, keys});

  // browser zoom, pixel ratios, and the canvas following the window.
  await browserZoomSteps(page);
  await canvasFollowsWindowSteps(page);

  // loading, its failures and the screen-reader mirror
  await precompressedSteps(base);
  await loadingProgressSteps(browser, base);
  await coldLoadSteps(browser, base, timings);
  await failureSteps(browser, base, out);
  await workerSteps(browser, base, timings);
  await mirrorSteps(page, base, {result, waitForResult, click});

  // the wheel and swipes scrolling the page, the Menu key, the page
  // turns in the menus, a pixel ratio changed alone.
  await wheelAndSwipeSteps(page);
  await menuKeySteps({page, result, waitForResult, click, keys});
  await pixelRatioAloneSteps(page);

  // the plotted drop as steps of the browser's event loop
  await steppedDropSteps({page, click});

  // A program that dies is caught by the loader, which says so on the page
  // instead of throwing.
  await step('no error on the page, and the program still running', 5, async () => {
    check(pageErrors.length === 0, pageErrors.join('; '));
    const status = await page.$eval('#status', (e) => e.textContent);
    check(!/^The program (has ended|could not start)/.test(status), status);
  });
} finally {
  await browser.close();
  fs.writeFileSync(path.join(out, 'timings.json'), JSON.stringify(timings, null, 2) + '\n');
}
console.log(failures ? `${failures} steps failed` : 'every step passed');
process.exit(failures ? 1 : 0);
