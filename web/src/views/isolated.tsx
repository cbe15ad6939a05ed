import { Fragment } from 'preact';

// Hebrew, Arabic and the other right-to-left scripts of the first planes.
const RIGHT_TO_LEFT = /[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufeff]|[\u{10800}-\u{10fff}\u{1e800}-\u{1efff}]/u;

/**
 * A path's segments, each isolated, for an element that sets the left-to-right
 * direction (dir="ltr"): without that, two right-to-left folder names in a row
 * trade places on the screen.
 */
export function PathSegments({ path }: { path: string }) {
  // Only right-to-left letters reorder; any other path stays one plain text.
  if (!RIGHT_TO_LEFT.test(path)) return <>{path}</>;
  const parts = path.split(/([/\\])/);
  return (
    <>
      {parts.map((part, index) =>
        index % 2 === 1 || part === '' ? <Fragment key={index}>{part}</Fragment> : <bdi key={index}>{part}</bdi>,
      )}
    </>
  );
}

/** The accessible name of a row's button: what it does, then whom it acts on. */
export function actionName(action: string, profileName: string): string {
  return `${action} ${profileName}`;
}
