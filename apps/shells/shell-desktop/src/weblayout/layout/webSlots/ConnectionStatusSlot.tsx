import { useThemeOptional } from '@mfe/interface';

import { useConnectivity, type Reachability } from '../../../offline/connectivity';

const LABELS: Record<Reachability, string> = {
  unknown: 'Verificando conexão…',
  online: 'Conectado',
  offline: 'Sem conexão · usando dados guardados',
};

const clock = (at: number) => new Date(at).toLocaleTimeString('pt-BR', { hour: '2-digit', minute: '2-digit' });

/** The "connection-status" slot: a discreet dot and a word on whether the back end answers. */
export function ConnectionStatusSlot() {
  const theme = useThemeOptional();
  const { reachability, lastPrefetch } = useConnectivity();
  const colour = {
    unknown: theme?.colors?.textMuted ?? '#9ca3af',
    online: theme?.colors?.success ?? '#16a34a',
    offline: theme?.colors?.warning ?? '#d97706',
  }[reachability];
  const detail = reachability === 'online' && lastPrefetch ? ` · sincronizado às ${clock(lastPrefetch.at)}` : '';
  return (
    <div
      data-testid="connection-indicator"
      data-online={reachability === 'online' ? 'true' : reachability === 'offline' ? 'false' : 'unknown'}
      role="status"
      style={{ display: 'flex', alignItems: 'center', gap: 8 }}
    >
      <span aria-hidden="true" style={{ width: 8, height: 8, borderRadius: 4, background: colour }} />
      <span>{`${LABELS[reachability]}${detail}`}</span>
    </div>
  );
}
