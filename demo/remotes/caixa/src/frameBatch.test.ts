import { describe, expect, test } from 'vitest';

import { frameBatched, type FrameScheduler } from './frameBatch';
import { till } from './tillFixture';
import type { TillState } from './tillSession';

/** Frames that come when the test says so. */
function frames() {
  const due = new Set<() => void>();
  const schedule: FrameScheduler = (run) => {
    due.add(run);
    return () => due.delete(run);
  };
  return { schedule, pending: () => due.size, draw: () => [...due].forEach((run) => (due.delete(run), run())) };
}

const modeChanged = (shown: TillState, next: TillState) => shown.mode !== next.mode;

describe('the till drawn once a frame', () => {
  test('a burst of scans within a frame is drawn once, whole and in order, while the sale takes each scan at once', () => {
    const { session } = till();
    const clock = frames();
    const drawn = frameBatched(session, modeChanged, clock.schedule);
    let renders = 0;
    drawn.subscribe(() => (renders += 1));

    for (const scan of ['1001', '7891000100103', '3001', '2*1002']) session.enter(scan);
    expect(session.getState().entries).toBe(4);
    // Until the frame the screen keeps what it drew: one consistent state, never half a burst.
    expect(drawn.getState().entries).toBe(0);
    expect(clock.pending()).toBe(1);

    clock.draw();
    expect(renders).toBe(1);
    expect(drawn.getState()).toBe(session.getState());
    expect(drawn.getState().priced?.lines.map((line) => [line.code, line.quantity])).toEqual([
      ['1001', 2],
      ['3001', 1],
      ['1002', 2],
    ]);
    clock.draw();
    expect(renders).toBe(1);
  });

  test('a new mode is drawn at once, with the scans before it, and the frame already asked for draws nothing more', () => {
    const { session } = till();
    const clock = frames();
    const drawn = frameBatched(session, modeChanged, clock.schedule);
    let renders = 0;
    drawn.subscribe(() => (renders += 1));

    session.enter('1001');
    session.askQuantity();
    expect(renders).toBe(1);
    expect(drawn.getState()).toMatchObject({ entries: 1, mode: { kind: 'quantidade' } });
    expect(clock.pending()).toBe(0);
  });

  test('the last listener gone, no frame is left waiting and the view reads the sale as it is', () => {
    const { session } = till();
    const clock = frames();
    const drawn = frameBatched(session, modeChanged, clock.schedule);
    const stop = drawn.subscribe(() => undefined);
    session.enter('1001');
    stop();
    expect(clock.pending()).toBe(0);
    session.enter('1001');
    expect(drawn.getState()).toBe(session.getState());
  });
});
