import { fireEvent, render, screen } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import { AboutModal } from '../../../src/views/AboutModal';

function installVersion(getVersion: () => Promise<string>) {
  window.__OSTREL__ = {
    invoke: () => Promise.reject('unused'),
    listen: () => Promise.resolve(() => undefined),
    app: { getVersion },
  };
}

const version = () => screen.getByText('Version').nextElementSibling?.textContent;

describe('AboutModal', () => {
  it('shows "…" until the shell answers the version', async () => {
    let answer!: (text: string) => void;
    installVersion(() => new Promise((resolve) => (answer = resolve)));
    render(<AboutModal onClose={vi.fn()} />);
    expect(version()).toBe('…');
    answer('2.0.0');
    await screen.findByText('2.0.0');
  });

  it.each([
    { what: 'outside the shell', install: () => undefined },
    { what: 'when the query fails', install: () => installVersion(() => Promise.reject('no version')) },
  ])('shows the built-in version $what', async ({ install }) => {
    install();
    render(<AboutModal onClose={vi.fn()} />);
    await screen.findByText('1.1.1');
  });

  it('lists its facts and closes four ways', () => {
    const onClose = vi.fn();
    render(<AboutModal onClose={onClose} />);
    expect(screen.getByRole('dialog', { name: 'Ostrel' })).toBeTruthy();
    const labels = Array.from(document.querySelectorAll('.about-grid dt')).map((dt) => dt.textContent);
    expect(labels).toEqual(['Version', 'Developer', 'Email', 'Website', 'Stack', 'Bundle ID']);
    expect(document.querySelector('.about-grid dd.mono')?.textContent).toBe('com.tandrevik.ostrel');
    const site = screen.getByText('Website').nextElementSibling!.querySelector('a')!;
    expect([site.target, site.rel.split(' ').includes('noreferrer')]).toEqual(['_blank', true]);
    expect(screen.getByText('Email').nextElementSibling!.querySelector('a')!.href).toMatch(/^mailto:/);

    fireEvent.click(document.querySelector('.about-grid')!);
    expect(onClose).not.toHaveBeenCalled();
    screen.getAllByRole('button', { name: 'Close' }).forEach((button) => fireEvent.click(button));
    fireEvent.click(document.querySelector('.overlay')!);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(4);
  });
});
