// Opens a run report in headless Chromium and prints what a reader would meet, as JSON:
// console errors, requests beyond the page itself, the charts drawn, the tooltip of a
// hovered point; saves a screenshot.
// Usage: node report_page_check.cjs PAGE SCREENSHOT NODE_MODULES CHROMIUM
'use strict';
const path = require('path');

const [page_file, screenshot, modules, chromium_path] = process.argv.slice(2);
const { chromium } = require(path.join(modules, 'playwright-core'));

(async () => {
  const browser = await chromium.launch({
    executablePath: chromium_path,
    args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
  });
  const result = { errors: [], requests: [] };
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    page.on('console', (m) => { if (m.type() === 'error') result.errors.push(m.text()); });
    page.on('pageerror', (e) => result.errors.push(String(e)));
    const url = 'file://' + path.resolve(page_file);
    page.on('request', (r) => { if (r.url() !== url) result.requests.push(r.url()); });
    await page.goto(url, { waitUntil: 'load' });
    result.canvases = await page.locator('canvas').count();
    result.drawn = Number(await page.evaluate(() => document.body.getAttribute('data-charts-drawn')));
    result.charts_with_points = await page.evaluate(() =>
      Array.from(document.querySelectorAll('canvas')).filter((c) => {
        const chart = Chart.getChart(c);
        return chart && chart.data.datasets.some((d) => d.data.length > 0);
      }).length);
    result.log_axes = await page.evaluate(() =>
      Array.from(document.querySelectorAll('canvas'))
        .filter((c) => Chart.getChart(c).options.scales.y.type === 'logarithmic').length);

    // Hover the last point of the first series of the first chart.
    const target = await page.evaluate(() => {
      const canvas = document.querySelector('canvas');
      canvas.scrollIntoView();
      const chart = Chart.getChart(canvas);
      const meta = chart.getDatasetMeta(0);
      const point = meta.data[meta.data.length - 1];
      const box = canvas.getBoundingClientRect();
      return { x: box.left + point.x, y: box.top + point.y,
               value: chart.data.datasets[0].data[meta.data.length - 1].y };
    });
    await page.mouse.move(target.x, target.y);
    await page.waitForTimeout(100);
    result.hovered_value = target.value;
    result.tooltip = await page.evaluate(() => {
      const t = Chart.getChart(document.querySelector('canvas')).tooltip;
      return t && t.opacity > 0 ? [].concat(...t.body.map((b) => b.lines)) : [];
    });
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: screenshot, fullPage: true });
  } finally {
    await browser.close();
  }
  process.stdout.write(JSON.stringify(result) + '\n');
})().catch((e) => {
  process.stderr.write(String(e && e.stack ? e.stack : e) + '\n');
  process.exit(3);
});
