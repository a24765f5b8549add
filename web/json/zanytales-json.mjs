// Plays a story from JSON commands on standard input, as zanytales-cli --json does, in WebAssembly.
import { createRequire } from 'node:module';

createRequire(import.meta.url)('./zanytales-json-core.js');
