import './styles/fonts';
import './styles/app.css';
import { render } from 'preact';
import { App } from './app/App';
import { blockContextMenu } from './app/contextMenu';

blockContextMenu(document);
const root = document.getElementById('root');
if (root) {
  // The boot splash goes when the root mounts.
  root.textContent = '';
  render(<App />, root);
}
