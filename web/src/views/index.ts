// The views re-export their components here; the page root imports them by name.
export {};
