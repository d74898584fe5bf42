import type { WebDriverSession } from './webdriver';

/** Width and height of a PNG, from its header. */
export function pngSize(png: Buffer): { width: number; height: number } {
  return { width: png.readUInt32BE(16), height: png.readUInt32BE(20) };
}

/**
 * A screenshot of what the page shows now. The web view's snapshot can be a
 * frame painted before the last change (a resize, a navigation): wait for two
 * frames of the page, and take it again until its size is the page's own.
 */
export async function currentScreenshot(session: WebDriverSession, timeoutMs: number): Promise<Buffer> {
  return session.waitFor(async () => {
    await session.executeAsync(`const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done()));`);
    const [width, height] = await session.execute<[number, number]>('return [Math.round(innerWidth * devicePixelRatio), Math.round(innerHeight * devicePixelRatio)];');
    const png = await session.screenshot();
    const size = pngSize(png);
    return size.width === width && size.height === height ? png : undefined;
  }, 'a screenshot of the current frame', timeoutMs);
}
