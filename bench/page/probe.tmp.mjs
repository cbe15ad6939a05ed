import { killAppProcesses, makeHome, sleep, startDisplay, startDriven, waitFor, waitForBridge } from '../../tests/e2e/harness.mjs';
const count = Number(process.env.N ?? 500);
const profiles = Array.from({ length: count }, (_, i) => { const n = String(i).padStart(3, '0'); const p = { id: `bench-${n}`, name: `Person ${n}`, email: `person${n}@example.com` }; if (i % 3 === 0) p.description = `Team ${i % 7} work`; return p; });
const display = await startDisplay();
const home = makeHome(display.display);
home.write('profiles.json', JSON.stringify(profiles));
const app = await startDriven(home.env);
const { driver } = app;
try {
  await waitForBridge(driver);
  await waitFor(() => driver.executeScript(`return document.querySelectorAll('.app:not(.app--loading) .profile-row').length === ${count}`), 'list');
  await sleep(1500);
  for (let i = 0; i < 4; i++) {
    const name = 'Person ' + String(100 + i).padStart(3, '0');
    await driver.executeScript(`Array.from(document.querySelectorAll('.profile-row')).find((r) => r.querySelector('h3').textContent === '${name}').querySelector('.action-primary').click()`);
    await sleep(600);
    console.log(JSON.stringify(await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const t0 = performance.now();
      const r = {};
      document.querySelector('.diff-confirm').click();
      Promise.resolve().then(() => { r.render = performance.now() - t0; requestAnimationFrame(() => { r.raf = performance.now() - t0; setTimeout(() => { r.strip = performance.now() - t0;
        const poll = () => { if (document.querySelector('.toast-success')) { r.toast = performance.now() - t0; requestAnimationFrame(() => setTimeout(() => { r.painted = performance.now() - t0; done(r); })); } else setTimeout(poll, 1); };
        poll(); }); }); });`)));
    await sleep(3500);
  }
} finally { await app.stop(); await killAppProcesses(home.env); display.stop(); home.cleanup(); }
