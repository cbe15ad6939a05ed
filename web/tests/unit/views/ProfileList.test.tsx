import { fireEvent, render, screen, waitFor, within } from '@testing-library/preact';
import { options } from 'preact';
import { describe, expect, it, vi } from 'vitest';
import type { Profile } from '../../../src/bridge/types';
import { ProfileList } from '../../../src/views/ProfileList';
import { alice, bob, carol } from './fixtures';

function setup(profiles: Profile[], options: { activeId?: string | null; isActivating?: boolean } = {}) {
  const onActivate = vi.fn();
  const onEdit = vi.fn();
  const onDelete = vi.fn();
  const active = options.activeId === undefined ? null : { name: '', email: '', matchedProfileId: options.activeId };
  const listOf = (stored: Profile[]) => (
    <ProfileList
      profiles={stored}
      activeProfile={active}
      onActivate={onActivate}
      onEdit={onEdit}
      onDelete={onDelete}
      isActivating={options.isActivating ?? false}
    />
  );
  const view = render(listOf(profiles));
  // The same list given another stored list, as after a save, a delete or a load.
  const relist = (stored: Profile[]) => view.rerender(listOf(stored));
  return { onActivate, onEdit, onDelete, view, relist };
}

// The rows in sight: a list a search replaced stays in the page, hidden, until its rows are taken out.
const shownNames = () =>
  Array.from(document.querySelectorAll('.profile-rows:not(.is-leaving) .profile-row h3')).map((h) => h.textContent);
const search = (text: string) =>
  fireEvent.input(screen.getByPlaceholderText('Search name, email, description…'), { target: { value: text } });

describe('ProfileList search', () => {
  it.each([
    { query: '', names: ['Alice Work', 'Bob Home', 'Carol OSS'] },
    { query: '   ', names: ['Alice Work', 'Bob Home', 'Carol OSS'] },
    { query: 'HOME.EXAMPLE', names: ['Bob Home'] },
    { query: ' open ', names: ['Carol OSS'] },
    { query: 'o', names: ['Alice Work', 'Bob Home', 'Carol OSS'] },
  ])('"$query" shows $names in stored order', ({ query, names }) => {
    setup([alice, bob, carol]);
    search(query);
    expect(shownNames()).toEqual(names);
  });

  it('offers Clear while any text is typed, spaces included, and Clear empties the field', () => {
    setup([alice, bob]);
    expect(screen.queryByRole('button', { name: 'Clear search' })).toBeNull();
    search('  ');
    fireEvent.click(screen.getByRole('button', { name: 'Clear search' }));
    expect((screen.getByRole('searchbox') as HTMLInputElement).value).toBe('');
    expect(screen.queryByRole('button', { name: 'Clear search' })).toBeNull();
  });

  it('draws its matches as a list of their own, and takes the rows of the list before out over the next frames without drawing them again', async () => {
    const drawn: unknown[] = [];
    const before = options.diffed;
    options.diffed = (vnode) => {
      if (vnode.type === 'li') drawn.push((vnode.props as Record<string, unknown>)['data-profile-id']);
      before?.(vnode);
    };
    try {
      setup([alice, bob, carol]);
      const [first] = Array.from(document.querySelectorAll('.profile-rows'));
      drawn.length = 0;
      search('bob');
      const [live, leaving] = Array.from(document.querySelectorAll<HTMLElement>('.profile-rows'));
      expect(shownNames()).toEqual(['Bob Home']);
      // Only the new list's row is drawn; the list before is set apart as it stands.
      expect(leaving).toBe(first);
      expect(drawn).toEqual([bob.id]);
      expect(leaving.className).toBe('profile-rows is-leaving');
      expect(leaving.getAttribute('aria-hidden')).toBe('true');
      expect(leaving.tabIndex).toBe(-1);
      expect(leaving.querySelectorAll('.profile-row')).toHaveLength(3);
      expect(live.tabIndex).toBe(0);
      // A search without hits leaves its list too, beside the message.
      search('zzz');
      expect(document.querySelectorAll('.profile-rows.is-leaving')).toHaveLength(2);
      await waitFor(() => expect(document.querySelector('.profile-rows')).toBeNull());
      expect(drawn).toHaveLength(1);
      expect(document.querySelector('.no-results')?.textContent).toBe('No profiles match your search.');
    } finally {
      options.diffed = before;
    }
  });

  it('keeps every drawn row when a save or a delete changes the list under the same search', async () => {
    const many = Array.from({ length: 100 }, (_, i) => ({ ...alice, id: `p-${i}`, name: `Person ${i}` }));
    const { relist } = setup(many);
    await waitFor(() => expect(shownNames()).toHaveLength(100));
    const saved = { ...many[50], name: 'Renamed' };
    const stored = [...many.slice(1, 50), saved, ...many.slice(51)];
    relist(stored);
    // In the same frame: the list is not drawn again from its first screenful.
    expect(shownNames()).toEqual(stored.map((profile) => profile.name));
    expect(document.querySelector('.profile-rows.is-leaving')).toBeNull();
  });

  it('tells an empty store from a search without hits, and keeps the search across new lists', () => {
    const { relist } = setup([]);
    expect(document.querySelector('.no-results')?.textContent).toBe('No profiles yet. Create one to get started.');
    relist([alice]);
    search('zzz');
    expect(document.querySelector('.no-results')?.textContent).toBe('No profiles match your search.');
    relist([alice, bob]);
    expect(document.querySelector('.no-results')?.textContent).toBe('No profiles match your search.');
  });
});

describe('ProfileList rows', () => {
  it('marks the active row and guards its buttons', () => {
    const { onActivate, onEdit, onDelete } = setup([alice, bob], { activeId: 'a' });
    const [aliceRow, bobRow] = Array.from(document.querySelectorAll<HTMLElement>('.profile-row'));
    expect(aliceRow.className).toBe('profile-row is-active');
    expect(within(aliceRow).getByText('Active').className).toBe('pill');
    expect(within(aliceRow).queryByRole('button', { name: 'Activate Alice Work' })).toBeNull();
    expect((within(aliceRow).getByRole('button', { name: 'Delete Alice Work' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(within(aliceRow).getByRole('button', { name: 'Edit Alice Work' }));
    expect(onEdit).toHaveBeenCalledWith(alice);

    expect(bobRow.className).toBe('profile-row');
    fireEvent.click(within(bobRow).getByRole('button', { name: 'Activate Bob Home' }));
    fireEvent.click(within(bobRow).getByRole('button', { name: 'Delete Bob Home' }));
    expect(onActivate).toHaveBeenCalledWith(bob);
    expect(onDelete).toHaveBeenCalledWith('b');
  });

  it('a null matched id marks no row, even with the live name and e-mail', () => {
    render(
      <ProfileList
        profiles={[alice]}
        activeProfile={{ name: alice.name, email: alice.email, matchedProfileId: null }}
        onActivate={vi.fn()}
        onEdit={vi.fn()}
        onDelete={vi.fn()}
        isActivating={false}
      />,
    );
    expect(document.querySelector('.is-active')).toBeNull();
    expect(screen.getByRole('button', { name: 'Activate Alice Work' })).toBeTruthy();
  });

  it('while an activation runs every Activate waits; Edit and Delete stay usable', () => {
    setup([alice, bob, carol], { activeId: 'a', isActivating: true });
    const waits = screen.getAllByRole('button', { name: /^Wait… / }) as HTMLButtonElement[];
    expect(waits.map((button) => button.textContent)).toEqual(['Wait…', 'Wait…']);
    expect(waits.every((button) => button.disabled)).toBe(true);
    expect(screen.getAllByRole('button', { name: /^Edit / }).every((b) => !(b as HTMLButtonElement).disabled)).toBe(true);
    expect(screen.getAllByRole('button', { name: /^Delete / }).filter((b) => (b as HTMLButtonElement).disabled)).toHaveLength(1);
  });

  it('names every button with the profile it acts on, keeping the shown word first', () => {
    setup([alice, bob], { activeId: 'a' });
    const names = Array.from(document.querySelectorAll('.profile-actions button')).map((b) => [
      b.textContent,
      b.getAttribute('aria-label'),
    ]);
    expect(names).toEqual([
      ['Edit', 'Edit Alice Work'],
      ['Delete', 'Delete Alice Work'],
      ['Activate', 'Activate Bob Home'],
      ['Edit', 'Edit Bob Home'],
      ['Delete', 'Delete Bob Home'],
    ]);
    expect(screen.getByRole('searchbox', { name: 'Search profiles' })).toBeTruthy();
  });

  it('isolates right-to-left names and keeps the segments of a folder in order', () => {
    const hebrew: Profile = { id: 'h', name: 'עבודה (main)', email: 'h@x.example', directories: ['/home/مستخدم/مشاريع/work'] };
    setup([hebrew]);
    const row = document.querySelector('.profile-row')!;
    expect(row.querySelector('h3 > bdi')?.textContent).toBe('עבודה (main)');
    const path = row.querySelector('.profile-folders > bdi[dir="ltr"]')!;
    expect(Array.from(path.querySelectorAll('bdi')).map((b) => b.textContent)).toEqual(['home', 'مستخدم', 'مشاريع', 'work']);
    expect(row.querySelector('.profile-folders')?.textContent).toBe('Automatic in /home/مستخدم/مشاريع/work');
  });

  it('shows description and folders only when present', () => {
    setup([bob, carol]);
    const [bobRow, carolRow] = Array.from(document.querySelectorAll<HTMLElement>('.profile-row'));
    expect(bobRow.querySelector('.description')).toBeNull();
    expect(bobRow.querySelector('.profile-folders')).toBeNull();
    const folders = carolRow.querySelector('.profile-folders')!;
    expect(folders.textContent).toBe('Automatic in ~/oss, /srv/git');
    expect(folders.getAttribute('title')).toBe('~/oss\n/srv/git');
    expect(carolRow.querySelector('.description')?.textContent).toBe('Open source');
  });

  it('staggers row entry by 30 ms up to 240 ms', () => {
    const many = Array.from({ length: 10 }, (_, i) => ({ id: `p${i}`, name: `P${i}`, email: `p${i}@x.example` }));
    setup(many);
    const delays = Array.from(document.querySelectorAll<HTMLElement>('.profile-row')).map((row) => row.style.animationDelay);
    expect(delays).toEqual(['0ms', '30ms', '60ms', '90ms', '120ms', '150ms', '180ms', '210ms', '240ms', '240ms']);
  });

  it('shows texts as text, never as markup', () => {
    setup([{ id: 'x', name: '<img src=x onerror=alert(1)>', email: 'e@x.example', description: '<b>bold</b>' }]);
    expect(document.querySelector('.profile-row img')).toBeNull();
    expect(document.querySelector('.profile-row h3')?.textContent).toBe('<img src=x onerror=alert(1)>');
  });

  it('draws a row again only when its own values change, whatever callbacks the page passes', () => {
    // The rows the list compares with the page again.
    const drawn: unknown[] = [];
    const activates: unknown[] = [];
    const before = options.diffed;
    options.diffed = (vnode) => {
      const kind = (vnode.props as { class?: string }).class;
      if (vnode.type === 'li' && kind?.startsWith('profile-row')) drawn.push(vnode);
      if (vnode.type === 'button' && kind === 'action action-primary') activates.push(vnode);
      before?.(vnode);
    };
    try {
      const many = Array.from({ length: 30 }, (_, i) => ({ id: `p${i}`, name: `P${i}`, email: `p${i}@x.example` }));
      // New callbacks on every render, as the page root makes them.
      const list = (activeId: string, isActivating = false) => (
        <ProfileList
          profiles={many}
          activeProfile={{ name: '', email: '', matchedProfileId: activeId } as never}
          onActivate={() => {}}
          onEdit={() => {}}
          onDelete={() => {}}
          isActivating={isActivating}
        />
      );
      const view = render(list('p3'));
      drawn.length = 0;
      view.rerender(list('p3'));
      expect(drawn).toEqual([]);
      view.rerender(list('p7'));
      // The row that was active and the one that is.
      expect(drawn).toHaveLength(2);
      drawn.length = 0;
      activates.length = 0;
      view.rerender(list('p7', true));
      // Every row's Activate is told that an activation runs, and only it is drawn again.
      expect(activates).toHaveLength(29);
      expect(drawn).toEqual([]);
      expect(screen.getAllByRole('button', { name: /^Wait… / })).toHaveLength(29);
    } finally {
      options.diffed = before;
    }
  });
});
