// The program as a web page, in headless Chromium driven by puppeteer-core:
// node page_test.mjs BASE_URL OUT_FOLDER
// BASE_URL is the folder served (http://127.0.0.1:PORT/). Every step has a
// time limit; a failed step fails the run with its reason. Saves
// OUT_FOLDER/first-drop.png (the page after its first drop, for the
// screenshot check) and OUT_FOLDER/timings.json.
import puppeteer from 'puppeteer-core';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [base, out] = process.argv.slice(2);
if (!base || !out) {
  console.error('usage: node page_test.mjs BASE_URL OUT_FOLDER');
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
};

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
    return `${timings.fastDrop} s: ${text.slice(0, 50)}…`;
  });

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
  // Ctrl+Shift+S on the distribution page the table as CSV, with the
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
    await keys('Control', 'Shift', 'KeyS');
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

  // Ctrl+Shift+R and Ctrl+Shift+C on the same run (seed 1, 1,000 needles):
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
    await keys('Control', 'Shift', 'KeyR');
    let found = {};
    for (let i = 0; i < 50 && !(found['text/plain'] || []).length; i++) {
      await new Promise((done) => setTimeout(done, 100));
      found = await clipboard();
    }
    const lines = Buffer.from(found['text/plain'] || []).toString('utf8').split('\n');
    check(lines[0] === '659 of 1000 lines crossed gridline' &&
          lines.includes('95% interval 2.908 to 3.179 (standard error 0.069)') &&
          lines.includes('seed 1: buffon --seed 1 --count 1000 repeats this'), `copied: ${lines.join(' / ')}`);
    await keys('Control', 'Shift', 'KeyC');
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

  // The box is drawn on the canvas; the page's alert region says the same
  // for screen readers while the box is open. A click on the window behind
  // does nothing there (the box blocks it) but gives the page the keyboard,
  // and Enter closes the box.
  await step('a bad setting in the address is said in a box, and the defaults run', 120, async () => {
    await page.goto(`${base}index.html?count=7`, {timeout: 60000});
    const first = await waitForResult('', 60);
    const said = await page.$eval('#alert', (e) => e.textContent);
    const expected = "buffon: --count '7' is not one of 1000, 10000, 100000, 1000000, 10000000 and 100000000.";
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
