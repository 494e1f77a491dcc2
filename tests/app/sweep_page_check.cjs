// Opens a sweep's page in headless Chromium and prints, as JSON, what a reader would meet:
// console errors, requests beyond the page, the charts and how many of them were drawn
// with points, and the charts' titles; saves a screenshot of the whole page.
// Usage: node sweep_page_check.cjs PAGE SCREENSHOT NODE_MODULES CHROMIUM
'use strict';

const [page_file, screenshot, modules, chromium_path] = process.argv.slice(2);
const { launch, open_page, count_charts } = require('./page_browser.cjs');

(async () => {
  const browser = await launch(modules, chromium_path);
  const result = { errors: [], requests: [] };
  try {
    const { page, url } = await open_page(browser, page_file, { width: 1280, height: 900 }, result);
    await page.goto(url, { waitUntil: 'load' });
    Object.assign(result, await count_charts(page));
    // Scatter charts whose points are drawn with no size: nothing to see.
    result.invisible_scatters = await page.evaluate(() =>
      Array.from(document.querySelectorAll('canvas')).filter((c) => {
        const chart = Chart.getChart(c);
        return chart && chart.config.type === 'scatter' &&
          chart.data.datasets.every((d) => !(d.pointRadius > 0));
      }).length);
    // Bar charts of estimates with intervals: per chart its series, how many intervals it
    // has, how many of them are seen drawn (a dark pixel on the whisker at each cap, beside
    // the bar's centre), and whether the y axis reaches both ends of every interval.
    result.interval_charts = await page.evaluate(() =>
      Array.from(document.querySelectorAll('canvas')).map((c) => {
        const chart = Chart.getChart(c);
        if (!chart || chart.config.type !== 'bar') return null;
        const y = chart.scales.y;
        const ctx = c.getContext('2d');
        const ratio = c.width / c.clientWidth;
        const dark = (px, py) => {
          for (let dx = -2; dx <= 2; ++dx) {
            const d = ctx.getImageData(Math.round((px + dx) * ratio), Math.round(py * ratio), 1, 1).data;
            if (d[0] < 80 && d[1] < 80 && d[2] < 90 && d[3] > 200) return true;
          }
          return false;
        };
        const out = { title: c.getAttribute('aria-label'), series: [], intervals: 0, drawn: 0, in_range: true };
        chart.data.datasets.forEach((d, i) => {
          out.series.push(d.label);
          (d.intervals || []).forEach((r, j) => {
            if (!r) return;
            ++out.intervals;
            if (r[0] < y.min || r[1] > y.max) out.in_range = false;
            const bar = chart.getDatasetMeta(i).data[j];
            const cap = Math.max(3, Math.min(10, (bar.width || 12) / 4));
            if (dark(bar.x + cap - 1, y.getPixelForValue(r[1])) &&
                dark(bar.x + cap - 1, y.getPixelForValue(r[0]))) ++out.drawn;
          });
        });
        return out;
      }).filter((x) => x !== null));
    result.titles = await page.evaluate(() =>
      Array.from(document.querySelectorAll('.chart-box h3')).map((h) => h.textContent));
    await page.screenshot({ path: screenshot, fullPage: true });
  } finally {
    await browser.close();
  }
  console.log(JSON.stringify(result));
})().catch((e) => { console.error(String(e)); process.exit(1); });
