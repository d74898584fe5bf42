// Keys typed the way a USB barcode scanner types them: key events of the X server (XTest, through `xdotool`),
// which GTK reads and hands to WebKit like any keyboard's. WebDriver's key actions take another path (synthesised
// in the web process) and come far slower than a scanner.
import { execFile } from 'node:child_process';

const xdotool = (args: string[], timeoutMs = 120000) =>
  new Promise<string>((resolve, reject) =>
    execFile('xdotool', args, { encoding: 'utf8', timeout: timeoutMs }, (error, stdout, stderr) =>
      error ? reject(new Error(`xdotool ${args.slice(0, 3).join(' ')}: ${stderr.trim() || error.message}`)) : resolve(stdout),
    ),
  );

/**
 * Gives the keyboard focus to the visible top-level window of process `pid`. There is no window manager under
 * Xvfb, so the focus is set directly on the window (what a click would get from a window manager).
 */
export async function focusWindowOf(pid: number): Promise<string> {
  const ids = (await xdotool(['search', '--sync', '--onlyvisible', '--pid', String(pid)], 30000)).split('\n').filter(Boolean);
  if (ids.length === 0) throw new Error(`no visible window of process ${pid}`);
  const window = ids[0]!;
  await xdotool(['windowraise', window]);
  await xdotool(['windowfocus', '--sync', window], 30000);
  return window;
}

/**
 * Types each of `lines` (digits, as a barcode) and Return after it into the focused window, one key every
 * `delayMs`. One `xdotool key` run for the whole burst: digits and Return are key names of their own.
 */
export async function typeWithX(lines: readonly string[], delayMs: number): Promise<void> {
  const keys = lines.flatMap((line) => {
    if (!/^\d+$/.test(line)) throw new Error(`only digits can be typed as a scanner would: ${line}`);
    return [...line, 'Return'];
  });
  await xdotool(['key', '--delay', String(delayMs), ...keys], 600000);
}
