// Runs the phrase probe (its script, built for node) with the pages' words.js loaded as a page
// loads it, so the probe's phrases are said by the pages' own Words.say.
// Usage: node say_phrases.mjs PROBE.js WORDS.js
import {readFileSync} from 'node:fs';
import {resolve} from 'node:path';
import {createRequire} from 'node:module';
import {runInThisContext} from 'node:vm';

const [probe, words] = process.argv.slice(2);
runInThisContext(`${readFileSync(words, 'utf8')}\nglobalThis.Words = Words;`);
createRequire(import.meta.url)(resolve(probe));
