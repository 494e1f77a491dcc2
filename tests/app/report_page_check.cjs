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

    // Hover the last point of the first series that has points.
    const target = await page.evaluate(() => {
      for (const [i, canvas] of Array.from(document.querySelectorAll('canvas')).entries()) {
        const chart = Chart.getChart(canvas);
        const k = chart.data.datasets.findIndex((d) => d.data.length > 0);
        if (k < 0) continue;
        canvas.scrollIntoView();
        const meta = chart.getDatasetMeta(k);
        const last = meta.data.length - 1;
        const box = canvas.getBoundingClientRect();
        return { chart: i, x: box.left + meta.data[last].x, y: box.top + meta.data[last].y,
                 value: chart.data.datasets[k].data[last].y };
      }
      return null;
    });
    if (!target) throw new Error('no chart has a point to hover');
    await page.mouse.move(target.x, target.y);
    await page.waitForTimeout(100);
    result.hovered_value = target.value;
    result.tooltip = await page.evaluate((i) => {
      const t = Chart.getChart(document.querySelectorAll('canvas')[i]).tooltip;
      return t && t.opacity > 0 ? [].concat(...t.body.map((b) => b.lines)) : [];
    }, target.chart);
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
