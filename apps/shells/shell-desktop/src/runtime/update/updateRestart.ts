import { invoke, onHostEvent } from '@mfe/desktop';

import { busyRegistry } from '../../platform/activity/busyRegistry';
import { loadDistribution } from '../distribution/loadDistribution';
import { DEFAULT_QUIET_HOURS, formatQuietHours, isWithinQuietHours, parseQuietHours, type QuietHours } from './quietHours';

/** The host's event once an upgrade replaced the installed program. */
export const UPDATE_READY_EVENT = 'app://update-ready';
/** How often a terminal with a pending update looks for an idle moment. */
export const IDLE_CHECK_MS = 5_000;

export interface UpdateRestartOptions {
  isPending(): Promise<boolean>;
  onReady(handler: () => void): () => void;
  busyReasons(within: { quietHours: boolean }): string[];
  restart(): Promise<unknown>;
  log(line: string): void;
  checkIntervalMs?: number;
  /** The window in which only what holds the quiet hours (a sale) keeps the terminal from restarting. */
  quietHours?: () => QuietHours | null;
  now?: () => Date;
}

export interface UpdateRestart {
  stop(): void;
}

/**
 * Restarts into a newly installed version at the first idle moment: never
 * during a sale, with a form unsent or with the outbox delivering. Inside the
 * quiet hours only a sale holds it, so that a terminal never idle during the
 * day still gets the update at night.
 */
export function startUpdateRestart(options: UpdateRestartOptions): UpdateRestart {
  let timer: ReturnType<typeof setInterval> | null = null;
  let stopped = false;
  let restarting = false;
  let lastWaitingFor = '';

  const check = () => {
    if (stopped || restarting) return;
    const window = options.quietHours?.() ?? null;
    const quiet = window !== null && isWithinQuietHours((options.now ?? (() => new Date()))(), window);
    const reasons = options.busyReasons({ quietHours: quiet });
    if (reasons.length > 0) {
      const waitingFor = reasons.join('; ');
      if (waitingFor !== lastWaitingFor) options.log(`[update] nova versão instalada; aguardando: ${waitingFor}`);
      lastWaitingFor = waitingFor;
      return;
    }
    restarting = true;
    const cutShort = quiet ? options.busyReasons({ quietHours: false }) : [];
    options.log(
      cutShort.length > 0
        ? `[update] horário de silêncio (${formatQuietHours(window!)}); reiniciando na nova versão apesar de: ${cutShort.join('; ')}`
        : '[update] terminal ocioso; reiniciando na nova versão',
    );
    options.restart().catch((error: unknown) => {
      restarting = false;
      options.log(`[update] o reinício falhou: ${error instanceof Error ? error.message : String(error)}`);
    });
  };

  const begin = () => {
    if (stopped || timer !== null) return;
    check();
    timer = setInterval(check, options.checkIntervalMs ?? IDLE_CHECK_MS);
  };

  const unlisten = options.onReady(begin);
  options.isPending().then(
    (pending) => pending && begin(),
    () => undefined,
  );
  return {
    stop() {
      stopped = true;
      unlisten();
      if (timer !== null) clearInterval(timer);
    },
  };
}

/** The shell's own wiring: the host's commands and event, the busy registry, the console. */
export function startHostUpdateRestart(): UpdateRestart {
  // The distribution's own window once it is read; the default until then, and when it cannot be read.
  let quietHours = parseQuietHours(DEFAULT_QUIET_HOURS);
  loadDistribution().then(
    (distribution) => {
      if (distribution.updates) quietHours = distribution.updates.quietHours;
    },
    () => undefined,
  );
  return startUpdateRestart({
    isPending: () => invoke('app.update_pending'),
    onReady: (handler) => onHostEvent(UPDATE_READY_EVENT, handler),
    busyReasons: (within) => busyRegistry.reasons(within),
    quietHours: () => quietHours,
    restart: () => invoke('app.restart_for_update'),
    log: (line) => console.info(line),
  });
}
