import { useEffect, useRef } from 'react';

import { notificationStreamUrl, parseNotificationPayload } from './notificationPayload';
import type { ShellServerNotification } from './shellMessageTypes';
import { useShellNotification, type ShellNotificationApi } from './useShellNotification';

/** The part of a server-sent event source the hook uses. */
export interface NotificationStreamSource {
  addEventListener(type: string, listener: (event: MessageEvent) => void): void;
  removeEventListener(type: string, listener: (event: MessageEvent) => void): void;
  close(): void;
}

export type OpenNotificationStream = (url: string) => NotificationStreamSource;

export interface NotificationStreamOptions {
  /** Same-origin absolute URL of the stream. */
  url: string;
  token?: string | null;
  /** Defaults to whether a token is given. */
  enabled?: boolean;
  openStream?: OpenNotificationStream;
  onMessage?: (notification: ShellServerNotification, api: ShellNotificationApi) => void;
}

function platformEventSource(): OpenNotificationStream | undefined {
  if (typeof EventSource !== 'function') return undefined;
  return (url) => new EventSource(url);
}

export function useNotificationStream(options: NotificationStreamOptions): void {
  const { url, token, openStream } = options;
  const enabled = options.enabled ?? Boolean(token);
  const api = useShellNotification();
  // Latest callbacks without reopening the stream when they change identity.
  const latest = useRef({ api, onMessage: options.onMessage });
  latest.current = { api, onMessage: options.onMessage };

  useEffect(() => {
    if (!enabled || !token) return undefined;
    const open = openStream ?? platformEventSource();
    if (!open) {
      console.warn('[notification-stream] transporte SSE indisponível nesta plataforma; stream não iniciado');
      return undefined;
    }
    const source = open(notificationStreamUrl(url, token));
    const listener = (event: MessageEvent) => {
      const raw = typeof event.data === 'string' ? event.data : String(event.data);
      const result = parseNotificationPayload(raw);
      if (!result.ok) {
        if (result.reason === 'json') console.warn('[notification-stream] payload inválido (JSON):', result.error);
        else console.warn('[notification-stream] payload descartado (level/message fora do contrato):', raw);
        return;
      }
      const { api: currentApi, onMessage } = latest.current;
      const { level, message, title } = result.notification;
      if (onMessage) onMessage(result.notification, currentApi);
      else currentApi.notify(level, message, title);
    };
    source.addEventListener('notification', listener);
    return () => {
      source.removeEventListener('notification', listener);
      source.close();
    };
  }, [url, token, openStream, enabled]);
}
