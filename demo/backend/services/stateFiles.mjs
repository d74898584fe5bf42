// @ts-check
// The files services keep in the back end's state directory: append-only
// logs of JSON lines (sales, shift events) and whole JSON documents
// (the catalogue). Each write waits for the disk, so an answered change
// survives a crash; a half-written last line or document is never read back.
import { closeSync, fsyncSync, openSync, readFileSync, renameSync, writeSync } from 'node:fs';

/**
 * Appends one line and waits for the disk.
 * @param {string} file
 * @param {unknown} value
 */
export function appendJsonLine(file, value) {
  const fd = openSync(file, 'a');
  try {
    writeSync(fd, `${JSON.stringify(value)}\n`);
    fsyncSync(fd);
  } finally {
    closeSync(fd);
  }
}

/**
 * Every JSON line of a log; a line cut short by a crash is the last one and is skipped.
 * @param {string | null} file
 * @param {string} what the log's name in the error of an unreadable file
 * @returns {unknown[]}
 */
export function readJsonLines(file, what) {
  if (!file) return [];
  let text;
  try {
    text = readFileSync(file, 'utf8');
  } catch (error) {
    if (/** @type {NodeJS.ErrnoException} */ (error).code === 'ENOENT') return [];
    throw new Error(`demo ${what} file ${file} is unreadable: ${/** @type {Error} */ (error).message}`);
  }
  const values = [];
  for (const line of text.split('\n')) {
    if (line.trim() === '') continue;
    try {
      values.push(JSON.parse(line));
    } catch {
      // the tail of an interrupted append
    }
  }
  return values;
}

/**
 * Replaces a JSON document: written beside it, flushed, then renamed over it.
 * @param {string} file
 * @param {unknown} value
 */
export function writeJsonAtomically(file, value) {
  const next = `${file}.next`;
  const fd = openSync(next, 'w');
  try {
    writeSync(fd, JSON.stringify(value));
    fsyncSync(fd);
  } finally {
    closeSync(fd);
  }
  renameSync(next, file);
}

/**
 * A JSON document, or `fallback` when there is none yet.
 * @template T
 * @param {string | null} file
 * @param {() => T} fallback
 * @returns {T}
 */
export function readJsonOr(file, fallback) {
  if (!file) return fallback();
  try {
    return JSON.parse(readFileSync(file, 'utf8'));
  } catch (error) {
    if (/** @type {NodeJS.ErrnoException} */ (error).code === 'ENOENT') return fallback();
    throw new Error(`demo state file ${file} is unreadable: ${/** @type {Error} */ (error).message}`);
  }
}
