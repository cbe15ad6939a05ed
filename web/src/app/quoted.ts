/** A profile's name as the toasts quote it: in straight double quotes, untrimmed. */
export const quoted = (name: string) => `"${name}"`;
