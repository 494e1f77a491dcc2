// What the page checks share: headless Chromium started as the machine's closed network
// wants it, a page that keeps the console's errors and every request beyond the page's
// own file in `result`, and the count of a loaded page's charts.
'use strict';
const path = require('path');

async function launch(modules, chromium_path) {
  const { chromium } = require(path.join(modules, 'playwright-core'));
  const args = ['--headless=new', '--disable-gpu', '--disable-dev-shm-usage',
                '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run'];
  // Only a browser started as root needs its sandbox turned off.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromium_path, args });
}

async function open_page(browser, page_file, viewport, result) {
  const page = await browser.newPage({ viewport });
  page.on('console', (m) => { if (m.type() === 'error') result.errors.push(m.text()); });
  page.on('pageerror', (e) => result.errors.push(String(e)));
  const url = 'file://' + path.resolve(page_file);
  if (result.requests) {
    page.on('request', (r) => { if (r.url() !== url) result.requests.push(r.url()); });
  }
  return { page, url };
}

// The charts of a loaded page: its canvases, the count the page says it drew, and how many
// charts have points.
async function count_charts(page) {
  return {
    canvases: await page.locator('canvas').count(),
    drawn: Number(await page.evaluate(() => document.body.getAttribute('data-charts-drawn'))),
    charts_with_points: await page.evaluate(() =>
      Array.from(document.querySelectorAll('canvas')).filter((c) => {
        const chart = Chart.getChart(c);
        return chart && chart.data.datasets.some((d) => d.data.length > 0);
      }).length),
  };
}

module.exports = { launch, open_page, count_charts };
