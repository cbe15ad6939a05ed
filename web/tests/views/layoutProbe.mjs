// In-page checks of the layout, shared by the chromium suites and the window
// tests; each function is sent into the page and runs there on its own.

/**
 * What leaves the window: every element whose box, cut only by the scrolling
 * boxes around it, reaches past an edge, and every box that hides content
 * sideways (ellipses and the text inside fields excepted).
 */
export function layoutFaults() {
  const faults = [];
  const describe = (element) =>
    [element.tagName.toLowerCase(), ...String(element.getAttribute('class') ?? '').split(/\s+/).filter(Boolean)].join('.');
  const scrolls = (value) => value === 'auto' || value === 'scroll';
  for (const element of document.querySelectorAll('body *')) {
    const style = getComputedStyle(element);
    const field = element.matches('input, select, textarea');
    if (!field && style.overflowX !== 'visible' && style.textOverflow !== 'ellipsis' && element.scrollWidth > element.clientWidth + 1) {
      faults.push(`${describe(element)} hides ${element.scrollWidth - element.clientWidth}px sideways`);
    }
    const box = element.getBoundingClientRect();
    if (box.width === 0 && box.height === 0) continue;
    let { left, top, right, bottom } = box;
    for (let outer = element.parentElement; outer; outer = outer.parentElement) {
      const outerStyle = getComputedStyle(outer);
      if (!scrolls(outerStyle.overflowX) && !scrolls(outerStyle.overflowY)) continue;
      const clip = outer.getBoundingClientRect();
      left = Math.max(left, clip.left);
      top = Math.max(top, clip.top);
      right = Math.min(right, clip.right);
      bottom = Math.min(bottom, clip.bottom);
    }
    if (right <= left || bottom <= top) continue; // scrolled out of view inside its box
    if (left < -0.5 || top < -0.5 || right > innerWidth + 0.5 || bottom > innerHeight + 0.5) {
      faults.push(`${describe(element)} spans ${Math.round(left)},${Math.round(top)} to ${Math.round(right)},${Math.round(bottom)}`);
    }
  }
  return faults;
}

/** Whether the identity card stands at its natural height: nothing of it cut off or scrolled inside its panel. */
export function cardWhole() {
  const panel = document.querySelector('.panel-active');
  const card = panel?.firstElementChild;
  if (!card) return false;
  const bottom = panel.getBoundingClientRect().bottom;
  return panel.scrollHeight <= panel.clientHeight + 1 && card.getBoundingClientRect().bottom <= bottom + 0.5;
}

/**
 * Whether the list has room for a whole row: scrolled to its top, and the
 * main area scrolled to the list where the card leaves it no room, its first
 * row is whole in the list and the window.
 */
export function wholeRowShown() {
  const list = document.querySelector('.profile-rows');
  const first = list?.querySelector('.profile-row');
  if (!first) return false;
  list.scrollTop = 0;
  list.scrollIntoView({ block: 'nearest' });
  const outer = list.getBoundingClientRect();
  const box = first.getBoundingClientRect();
  return box.height > 0 && box.top >= outer.top - 0.5 && box.bottom <= outer.bottom + 0.5 && box.bottom <= innerHeight + 0.5;
}
