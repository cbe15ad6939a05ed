import { Fragment } from 'preact';

/**
 * A path's segments, each isolated, for an element that sets the left-to-right
 * direction (dir="ltr"): without that, two right-to-left folder names in a row
 * trade places on the screen.
 */
export function PathSegments({ path }: { path: string }) {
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
