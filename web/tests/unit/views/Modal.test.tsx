import { fireEvent, render } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import { Modal } from '../../../src/views/Modal';

function open() {
  const onClose = vi.fn();
  render(
    <Modal class="form-popup" labelledBy="t" onClose={onClose}>
      <h2 id="t">Title</h2>
      <input id="field" />
    </Modal>,
  );
  const overlay = document.querySelector<HTMLElement>('.overlay')!;
  const field = document.querySelector<HTMLElement>('#field')!;
  return { onClose, overlay, field };
}

describe('Modal backdrop', () => {
  // A mouse click is a press and a release; the browser sends the click to
  // the nearest element holding both, which is the backdrop for a drag that
  // starts in a field and ends outside the box.
  const cases = [
    { title: 'press and release on the backdrop close', press: 'overlay', closes: true },
    { title: 'a drag from a field to the backdrop keeps the dialog', press: 'field', closes: false },
  ] as const;
  for (const c of cases) {
    it(c.title, () => {
      const { onClose, overlay, field } = open();
      const pressed = c.press === 'overlay' ? overlay : field;
      fireEvent.mouseDown(pressed);
      fireEvent.mouseUp(overlay);
      fireEvent.click(overlay);
      expect(onClose).toHaveBeenCalledTimes(c.closes ? 1 : 0);
    });
  }

  it('a drag that kept the dialog does not spoil the next real click on the backdrop', () => {
    const { onClose, overlay, field } = open();
    fireEvent.mouseDown(field);
    fireEvent.click(overlay);
    fireEvent.mouseDown(overlay);
    fireEvent.click(overlay);
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
