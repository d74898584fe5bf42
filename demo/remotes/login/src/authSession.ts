/** The authentication session the "auth-api" answers with, as published to the shell. */
export interface AuthSession {
  accessToken: string;
  refreshToken?: string;
  expiresIn?: number;
  refreshExpiresIn?: number;
  user?: { id: string; username: string; roles?: string[]; permissions?: string[]; attributes?: Record<string, unknown> };
}

export const LOGIN_TOPICS = {
  set: 'shell.auth.session.set',
  refreshed: 'shell.auth.session.refreshed',
  clear: 'shell.auth.session.clear',
} as const;

export function isAuthSession(value: unknown): value is AuthSession {
  return typeof value === 'object' && value !== null && typeof (value as { accessToken?: unknown }).accessToken === 'string' && (value as { accessToken: string }).accessToken !== '';
}

/** The operator-facing text of a failed login. */
export function loginFailureText(error: unknown): string {
  const status = (error as { status?: unknown } | null)?.status;
  if (status === 401) return 'Usuário ou senha inválidos.';
  if (typeof status === 'number') return `O servidor recusou o login (HTTP ${status}).`;
  return 'Sem conexão com o servidor de login. Verifique a rede e tente de novo.';
}
