// Prints a run report as headless Chromium prints it and says, as JSON, what the paper
// would show: in print emulation at the width of an A4 page within its margins, every
// table and chart whose box reaches past the page (or whose table is cut by its frame),
// the section headings in page order; then writes the PDF.
// Usage: node report_print_check.cjs PAGE PDF NODE_MODULES CHROMIUM
'use strict';

const [page_file, pdf, modules, chromium_path] = process.argv.slice(2);
const { launch, open_page } = require('./page_browser.cjs');

// A4 is 210 mm wide; the page's @page rule leaves 12 mm on each side: 186 mm at 96 px/in.
const kContentWidth = Math.floor((186 / 25.4) * 96);

(async () => {
  const browser = await launch(modules, chromium_path);
  const result = { errors: [] };
  try {
    const { page, url } = await open_page(browser, page_file, { width: kContentWidth, height: 1000 }, result);
    await page.emulateMedia({ media: 'print' });
    await page.goto(url, { waitUntil: 'load' });
    // The charts are drawn again at the size of their boxes on paper.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
    Object.assign(result, await page.evaluate((width) => {
      const caption = (t) => (t.caption ? t.caption.textContent : '(no caption)');
      const tables = Array.from(document.querySelectorAll('table'));
      const clipped = tables.filter((t) => {
        const wrap = t.parentElement;
        return t.getBoundingClientRect().right > width + 0.5 || wrap.scrollWidth > wrap.clientWidth + 0.5;
      }).map(caption);
      const canvases = Array.from(document.querySelectorAll('canvas'));
      const wide_charts = canvases.filter((c) => {
        const box = c.getBoundingClientRect();
        return box.right > width + 0.5 || box.width > c.parentElement.clientWidth + 0.5;
      }).map((c) => c.getAttribute('aria-label'));
      return {
        content_width: width,
        page_width: document.documentElement.scrollWidth,
        tables: tables.length,
        clipped_tables: clipped,
        charts: canvases.length,
        wide_charts: wide_charts,
        chart_widths: canvases.map((c) => Math.round(c.getBoundingClientRect().width)),
        headings: Array.from(document.querySelectorAll('h2')).map((h) => h.textContent),
        controls_shown: Array.from(document.querySelectorAll('.controls'))
          .filter((c) => getComputedStyle(c).display !== 'none').length,
      };
    }, kContentWidth));
    await page.pdf({ path: pdf, preferCSSPageSize: true, printBackground: true });
  } finally {
    await browser.close();
  }
  process.stdout.write(JSON.stringify(result) + '\n');
})().catch((e) => {
  process.stderr.write(String(e && e.stack ? e.stack : e) + '\n');
  process.exit(3);
});
