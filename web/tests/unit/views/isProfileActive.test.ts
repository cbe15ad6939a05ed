import { describe, expect, it } from 'vitest';
import { isProfileActive } from '../../../src/views/isProfileActive';
import { alice, bob } from './fixtures';

describe('isProfileActive', () => {
  const cases = [
    { what: 'no active record', active: null, profile: alice, expected: false },
    { what: 'matched id', active: { name: 'x', email: 'y', matchedProfileId: 'a' }, profile: alice, expected: true },
    { what: 'other id', active: { name: 'x', email: 'y', matchedProfileId: 'b' }, profile: alice, expected: false },
    {
      what: 'null id ignores an equal name and e-mail',
      active: { name: alice.name, email: alice.email, matchedProfileId: null },
      profile: alice,
      expected: false,
    },
    {
      what: 'empty profile id never matches',
      active: { name: 'x', email: 'y', matchedProfileId: '' },
      profile: { ...alice, id: '' },
      expected: false,
    },
    { what: 'no id member: exact name and e-mail', active: { name: alice.name, email: alice.email }, profile: alice, expected: true },
    { what: 'no id member: case differs', active: { name: alice.name, email: 'ALICE@corp.example' }, profile: alice, expected: false },
    { what: 'no id member: spaces differ', active: { name: ` ${alice.name}`, email: alice.email }, profile: alice, expected: false },
    { what: 'no id member: other profile', active: { name: alice.name, email: alice.email }, profile: bob, expected: false },
  ];
  it.each(cases)('$what', ({ active, profile, expected }) => {
    expect(isProfileActive(profile, active)).toBe(expected);
  });
});
