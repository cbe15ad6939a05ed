// Trimming removes Unicode White_Space at both ends, as the native side does,
// so a text the page accepts is the text the native checks see.
const EDGE_SPACE = /^\p{White_Space}+|\p{White_Space}+$/gu;

export function trimText(text: string): string {
  return text.replace(EDGE_SPACE, '');
}

/** A refused command fails with its plain text; the page's own errors carry a message. */
export function failureText(failure: unknown): string {
  if (typeof failure === 'string') return failure;
  if (failure instanceof Error) return failure.message;
  if (failure && typeof failure === 'object' && 'message' in failure) {
    const message = (failure as { message: unknown }).message;
    if (typeof message === 'string') return message;
  }
  return String(failure);
}
