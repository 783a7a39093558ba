// What a visitor's browser makes of our pages. Every shipped template, with every shipped style,
// is made by vantor-page as the settings' defaults make it (phone-friendly) and opened in headless
// Chromium at 390 x 844 (a phone: mobile emulation) and at 1280 x 800. On each: the page is no
// wider than the screen, its smallest text is at least 12 px, and axe-core finds no violation
// tagged wcag2a or wcag2aa. A page with a 3000-pixel picture must fit the phone too.
//
//   node phone_pages.mjs --vantor-page PATH --program-folder DIR [--classic] [--screenshots DIR]
//                        [--only TEMPLATE]
//
// --classic makes the classic pages instead (to compare; the checks are then expected to fail),
// --screenshots keeps a PNG of every page at 390 pixels. Chromium is driven over its DevTools
// pipe; nothing leaves the machine.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

function parseArgs(argv) {
  const args = { classic: false, screenshots: null, only: null };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--vantor-page') args.vantorPage = argv[++i];
    else if (a === '--program-folder') args.programFolder = argv[++i];
    else if (a === '--screenshots') args.screenshots = argv[++i];
    else if (a === '--only') args.only = argv[++i];
    else if (a === '--classic') args.classic = true;
    else throw new Error(`unknown argument ${a}`);
  }
  if (!args.vantorPage || !args.programFolder) throw new Error('needs --vantor-page and --program-folder');
  return args;
}

// ---- Styles.data and page documents ------------------------------------------------------

function readStyleNames(file) {
  const bytes = fs.readFileSync(file);
  let at = 0;
  const int32 = () => { const v = bytes.readInt32LE(at); at += 4; return v; };
  const string = () => { const n = int32() + 1; const s = bytes.subarray(at, at + n).toString('utf8'); at += n; return s; };
  const names = [];
  for (let count = int32(); count > 0; --count) {
    names.push(string());
    for (let field = 0; field < 6; ++field) string();
  }
  return names;
}

// A page document with one block: an Image of the given picture, described.
function imageDocument(pictureName, width, height) {
  const parts = [];
  const int32 = (v) => { const b = Buffer.alloc(4); b.writeInt32LE(v); parts.push(b); };
  const string = (s) => { const b = Buffer.from(s, 'utf8'); int32(b.length - 1); parts.push(b); };
  parts.push(Buffer.from('Vantor Express File1.12'));
  string('[None]');
  string('A big picture');
  int32(1);
  int32(2); // Image
  for (const field of [`graphics/${pictureName}`, String(height), String(width), 'A wide field', 'http://']) string(field);
  int32(0);
  parts.push(Buffer.from([1]));
  int32(4);
  int32(-1);
  parts.push(Buffer.from('End of Vantor Express File >=)'));
  return Buffer.concat(parts);
}

// ---- Chromium over its DevTools pipe ------------------------------------------------------

class Browser {
  constructor() {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vantor-chromium-'));
    this.process = spawn('chromium-headless-shell', [
      '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--allow-file-access-from-files',
      `--user-data-dir=${this.profile}`, '--remote-debugging-pipe', 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    this.process.stderr.on('data', () => {});
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    let pending = Buffer.alloc(0);
    this.process.stdio[4].on('data', (chunk) => {
      pending = Buffer.concat([pending, chunk]);
      let end;
      while ((end = pending.indexOf(0)) >= 0) {
        const message = JSON.parse(pending.subarray(0, end).toString('utf8'));
        pending = pending.subarray(end + 1);
        this.dispatch(message);
      }
    });
  }

  dispatch(message) {
    if (message.id && this.waiting.has(message.id)) {
      const { resolve, reject } = this.waiting.get(message.id);
      this.waiting.delete(message.id);
      if (message.error) reject(new Error(JSON.stringify(message.error)));
      else resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.process.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => { this.waiting.delete(id); reject(new Error(`${method} timed out`)); }, 60000);
      this.waiting.set(id, {
        resolve: (v) => { clearTimeout(timer); resolve(v); },
        reject: (e) => { clearTimeout(timer); reject(e); },
      });
    });
  }

  waitFor(method, sessionId) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`${method} never came`)), 60000);
      const listener = (message) => {
        if (message.method === method && message.sessionId === sessionId) {
          clearTimeout(timer);
          this.listeners = this.listeners.filter((l) => l !== listener);
          resolve(message.params);
        }
      };
      this.listeners.push(listener);
    });
  }

  async close() {
    try { await this.send('Browser.close'); } catch { /* already gone */ }
    await new Promise((resolve) => {
      if (this.process.exitCode !== null) resolve();
      else { this.process.on('exit', resolve); setTimeout(() => { this.process.kill('SIGKILL'); resolve(); }, 5000); }
    });
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

const viewports = [
  { name: '390', width: 390, height: 844, deviceScaleFactor: 2, mobile: true },
  { name: '1280', width: 1280, height: 800, deviceScaleFactor: 1, mobile: false },
];

const measureScript = `(() => {
  // A page without a viewport line is laid out wider than the screen and shrunk to fit: its
  // text then shows smaller than its size, by the screen's width over the layout's.
  const width = document.documentElement.scrollWidth;
  const scale = Math.min(1, screen.width / window.innerWidth);
  let smallest = Infinity;
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.textContent.trim()) continue;
    const element = node.parentElement;
    const rect = element.getBoundingClientRect();
    if (rect.width === 0 && rect.height === 0) continue;
    smallest = Math.min(smallest, parseFloat(getComputedStyle(element).fontSize));
  }
  return { width, screen: screen.width, smallest: smallest === Infinity ? null : Math.round(smallest * scale * 10) / 10 };
})()`;

async function openPage(browser, file, viewport, axeSource) {
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
  try {
    await browser.send('Page.enable', {}, sessionId);
    await browser.send('Emulation.setDeviceMetricsOverride', {
      width: viewport.width, height: viewport.height, deviceScaleFactor: viewport.deviceScaleFactor,
      mobile: viewport.mobile, screenWidth: viewport.width, screenHeight: viewport.height,
    }, sessionId);
    if (viewport.mobile) await browser.send('Emulation.setTouchEmulationEnabled', { enabled: true }, sessionId);
    const loaded = browser.waitFor('Page.loadEventFired', sessionId);
    await browser.send('Page.navigate', { url: pathToFileURL(file).href }, sessionId);
    await loaded;
    const evaluate = async (expression) => {
      const r = await browser.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true }, sessionId);
      if (r.exceptionDetails) throw new Error(JSON.stringify(r.exceptionDetails));
      return r.result.value;
    };
    const measures = await evaluate(measureScript);
    let violations = [];
    if (axeSource) {
      await evaluate(axeSource);
      violations = await evaluate(`axe.run(document, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa'] } })
        .then((r) => r.violations.map((v) => ({ id: v.id, impact: v.impact,
                                               targets: v.nodes.map((n) => n.target.join(' ')) })))`);
    }
    let screenshot = null;
    if (viewport.mobile) {
      const shot = await browser.send('Page.captureScreenshot', { format: 'png' }, sessionId);
      screenshot = Buffer.from(shot.data, 'base64');
    }
    return { measures, violations, screenshot };
  } finally {
    await browser.send('Target.closeTarget', { targetId });
  }
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const axePath = path.join(here, 'node_modules', 'axe-core', 'axe.min.js');
  if (!fs.existsSync(axePath)) throw new Error(`${axePath} is missing: tools/install-deps.sh installs it (npm ci)`);
  const axeSource = fs.readFileSync(axePath, 'utf8');

  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vantor-pages-'));
  const site = path.join(work, 'HTMLFiles');
  fs.cpSync(path.join(args.programFolder, 'HTMLFiles'), site, { recursive: true });
  fs.mkdirSync(path.join(work, 'config'));
  const env = { ...process.env, XDG_CONFIG_HOME: path.join(work, 'config'), LANG: 'en_GB.UTF-8', LC_ALL: '', LC_MESSAGES: '' };
  const vantorPage = (argv) => execFileSync(args.vantorPage, [...argv, '--program-folder', args.programFolder], { env });

  const pages = [];
  const styles = ['[None]', ...readStyleNames(path.join(args.programFolder, 'Styles.data'))];
  const templateFolder = path.join(args.programFolder, 'template');
  for (const template of fs.readdirSync(templateFolder).filter((f) => f.endsWith('.wpt')).sort()) {
    if (args.only && !template.startsWith(args.only)) continue;
    for (const [index, style] of styles.entries()) {
      const extra = args.classic ? ['--classic'] : [];
      const html = vantorPage(['html', path.join(templateFolder, template), '--page-style', style, ...extra]);
      const file = path.join(site, `${path.basename(template, '.wpt')} ${index}.html`);
      fs.writeFileSync(file, html);
      pages.push({ name: `${template} with ${style}`, file, shot: `${path.basename(template, '.wpt')} - ${style}` });
    }
  }
  // A page with a picture far wider than any phone.
  execFileSync('gm', ['convert', '-size', '3000x2000', 'xc:#4080C0', path.join(site, 'graphics', 'wide.jpg')]);
  const documentFile = path.join(work, 'wide.wpx');
  fs.writeFileSync(documentFile, imageDocument('wide.jpg', 3000, 2000));
  const wide = path.join(site, 'wide.html');
  fs.writeFileSync(wide, vantorPage(['html', documentFile, ...(args.classic ? ['--classic'] : [])]));
  pages.push({ name: 'a page with a 3000-pixel picture', file: wide, shot: 'wide picture', phoneOnly: true });

  if (args.screenshots) fs.mkdirSync(args.screenshots, { recursive: true });
  const browser = new Browser();
  let passed = 0, failed = 0;
  try {
    await browser.send('Target.setDiscoverTargets', { discover: false });
    for (const page of pages) {
      for (const viewport of viewports) {
        if (page.phoneOnly && !viewport.mobile) continue;
        const { measures, violations, screenshot } = await openPage(browser, page.file, viewport, page.phoneOnly ? null : axeSource);
        const problems = [];
        if (measures.width > measures.screen) problems.push(`${measures.width} px wide on a ${measures.screen} px screen`);
        if (measures.smallest !== null && measures.smallest < 12) problems.push(`text of ${measures.smallest} px`);
        for (const v of violations) problems.push(`axe-core ${v.id} (${v.impact}) at ${v.targets.join(', ')}`);
        if (screenshot && args.screenshots) fs.writeFileSync(path.join(args.screenshots, `${page.shot}.png`), screenshot);
        if (problems.length === 0) { ++passed; continue; }
        ++failed;
        console.log(`FAILED ${page.name} at ${viewport.name}: ${problems.join('; ')}`);
      }
    }
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed === 0 ? 0 : 1;
}

main().catch((error) => { console.error(error.stack || String(error)); process.exitCode = 1; });
