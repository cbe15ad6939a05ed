// Font faces, split by character subset so the web view loads only what the
// text needs. Imported before the page's styles: the sheet begins with them.
import '@fontsource/sora/500.css';
import '@fontsource/sora/600.css';
import '@fontsource/ibm-plex-sans/400.css';
import '@fontsource/ibm-plex-sans/500.css';
import './mono-font.css';
