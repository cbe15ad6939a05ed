import { Fragment } from 'preact';

/**
 * A path as one left-to-right run whose every segment is isolated: without
 * that, two right-to-left folder names in a row trade places on the screen.
 */
export function PathText({ path }: { path: string }) {
  const parts = path.split(/([/\\])/);
  return (
    <bdi dir="ltr">
      {parts.map((part, index) =>
        index % 2 === 1 || part === '' ? <Fragment key={index}>{part}</Fragment> : <bdi key={index}>{part}</bdi>,
      )}
    </bdi>
  );
}

/** The accessible name of a row's button: what it does, then whom it acts on. */
export function actionName(action: string, profileName: string): string {
  return `${action} ${profileName}`;
}
