import type { PairedIdentity } from '@mfe/pairing';

/** What the paired shell shows and logs, as the operator and the log reader see it. */
export const PAIRED_MESSAGES = {
  loading: 'Carregando tema/layout pareado…',
  syncing: 'Sincronizando dados…',
  syncingDetail: 'importando os domínios pra operação offline',
  bootFailure: (message: string) => `Falha: ${message}`,
  servicesTitle: 'Serviços incompletos',
  servicesMessage: 'A identidade pareada não trouxe services["config-manager"].',
  servicesHint: 'Verifique o response de pair()/identity — ver DesktopPairingCapability.',
  bootTitle: 'Falha ao iniciar o shell',
  bootHint: (identity: Pick<PairedIdentity, 'tenantId' | 'themeId' | 'layoutId'>) => `tenant: ${identity.tenantId} · tema: ${identity.themeId} · layout: ${identity.layoutId}`,
  registryTitle: 'Registry indisponível',
  registryHint: (base: string) => `URL base: ${base}`,
  registryEmptyTitle: 'Nenhum módulo liberado para este terminal',
  registryEmptyDetail: 'O registry de micro-frontends respondeu sem módulos. Peça ao suporte para liberar os módulos do caixa e reinicie.',
  registryMissingTitle: 'Registry não configurado',
  registryMissingDetail: 'A identidade pareada não trouxe services["mfe-registry-api"]: este terminal não sabe de onde carregar os módulos.',
} as const;

/** Fatal-state keys raised by the paired shell; each step clears only its own. */
export const PAIRED_FATAL_KEYS = { services: 'services', boot: 'boot', registry: 'registry' } as const;
