// Opens a run report in headless Chromium and prints what a reader would meet, as JSON:
// console errors, requests beyond the page itself, the charts drawn, the tooltip of a
// hovered point, the notes beside the charts, and what the time-axis switch does; saves a
// screenshot of the whole page and one of its top (SCREENSHOT with -top before .png).
// Usage: node report_page_check.cjs PAGE SCREENSHOT NODE_MODULES CHROMIUM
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
    result.log_axes = await page.evaluate(() =>
      Array.from(document.querySelectorAll('canvas'))
        .filter((c) => Chart.getChart(c).options.scales.y.type === 'logarithmic').length);
    result.zero_notes = await page.locator('.chart-zero').count();
    result.few_point_warnings = await page.locator('.chart-box .warn').count();
    result.below_axis_notes = await page.evaluate(() =>
      Array.from(document.querySelectorAll('.chart-note'))
        .map((n) => n.textContent).filter((t) => t.startsWith('Under the axis')));
    // The legend entry drawn last is on top: the datasets' order, lowest drawn last.
    result.on_top = await page.evaluate(() =>
      Array.from(document.querySelectorAll('canvas')).map((c) => {
        const sets = Chart.getChart(c).data.datasets;
        const top = sets.reduce((a, d) => (d.order < a.order ? d : a), sets[0]);
        return sets.filter((d) => d.order === top.order).length === 1 ? top.label : null;
      }));
    // The time-axis switch: every chart over time follows it, the others stay.
    const x_types = () => page.evaluate(() =>
      Array.from(document.querySelectorAll('canvas'))
        .map((c) => Chart.getChart(c).scales.x.type));
    result.time_scale = await page.evaluate(() => document.body.getAttribute('data-time-scale'));
    result.x_types = await x_types();
    if (result.time_scale) {
      const other = result.time_scale === 'linear' ? 'logarithmic' : 'linear';
      await page.selectOption('#kem-time-scale', other);
      result.x_types_switched = await x_types();
      await page.selectOption('#kem-time-scale', result.time_scale);
    }

    // Hover the highest point of the first chart that has points (a low one may lie under
    // a logarithmic axis's floor).
    const target = await page.evaluate(() => {
      for (const [i, canvas] of Array.from(document.querySelectorAll('canvas')).entries()) {
        const chart = Chart.getChart(canvas);
        let best = null;
        chart.data.datasets.forEach((d, k) => d.data.forEach((p, j) => {
          if (!best || p.y > best.value) best = { k: k, j: j, value: p.y };
        }));
        if (!best) continue;
        canvas.scrollIntoView();
        const point = chart.getDatasetMeta(best.k).data[best.j];
        const box = canvas.getBoundingClientRect();
        return { chart: i, x: box.left + point.x, y: box.top + point.y, value: best.value };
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
    await page.mouse.move(0, 0);
    await page.screenshot({ path: screenshot, fullPage: true });
    await page.screenshot({ path: screenshot.replace(/\.png$/, '-top.png') });
  } finally {
    await browser.close();
  }
  process.stdout.write(JSON.stringify(result) + '\n');
})().catch((e) => {
  process.stderr.write(String(e && e.stack ? e.stack : e) + '\n');
  process.exit(3);
});
