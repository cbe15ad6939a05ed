/** A refused command fails with its plain text; errors of the page's own code carry a message. */
export function failureText(failure: unknown): string {
  if (typeof failure === 'string') return failure;
  if (failure instanceof Error) return failure.message;
  if (failure && typeof failure === 'object' && 'message' in failure) {
    const message = (failure as { message: unknown }).message;
    if (typeof message === 'string') return message;
  }
  return '';
}

/** As `failureText`, but never empty for a failure without a text: it is shown as it converts. */
export function describeFailure(failure: unknown): string {
  return failureText(failure) || String(failure);
}
