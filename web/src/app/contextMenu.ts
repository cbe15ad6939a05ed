/** The web view's own menu never opens, text fields included. */
export function blockContextMenu(target: Document): () => void {
  const cancel = (event: Event) => event.preventDefault();
  target.addEventListener('contextmenu', cancel);
  return () => target.removeEventListener('contextmenu', cancel);
}
