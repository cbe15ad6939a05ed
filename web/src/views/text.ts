// Trimming removes Unicode White_Space at both ends, as the native side does,
// so a text the page accepts is the text the native checks see.
const EDGE_SPACE = /^\p{White_Space}+|\p{White_Space}+$/gu;

export function trimText(text: string): string {
  return text.replace(EDGE_SPACE, '');
}
