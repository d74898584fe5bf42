import { resolveServiceUrl, useEventBus, useHttpClient, usePlatform, useRuntimeConfigOptional, useThemeOptional } from '@mfe/interface';
import { useState, type KeyboardEvent } from 'react';

import { isAuthSession, LOGIN_TOPICS, loginFailureText } from './authSession';

type Phase = { kind: 'idle' } | { kind: 'sending' } | { kind: 'failed'; message: string };

export function LoginRoot() {
  const { View, Text, Input, Button } = usePlatform();
  const theme = useThemeOptional();
  const http = useHttpClient();
  const bus = useEventBus();
  const authUrl = resolveServiceUrl(useRuntimeConfigOptional(), 'auth-api');
  const [username, setUsername] = useState('');
  const [password, setPassword] = useState('');
  const [phase, setPhase] = useState<Phase>({ kind: 'idle' });

  const primary = theme?.colors.primary ?? '#8a4b1f';
  const onPrimary = theme?.colors.onPrimary ?? '#ffffff';
  const surface = theme?.colors.surface ?? '#ffffff';
  const text = theme?.colors.text ?? '#2b1d12';
  const muted = theme?.colors.textSecondary ?? '#7a6a5c';

  const submit = async () => {
    if (phase.kind === 'sending') return;
    if (!authUrl) {
      setPhase({ kind: 'failed', message: 'Servico de login nao configurado.' });
      return;
    }
    if (username.trim() === '' || password === '') {
      setPhase({ kind: 'failed', message: 'Informe usuário e senha.' });
      return;
    }
    setPhase({ kind: 'sending' });
    try {
      const answer = await http.post<unknown>(`${authUrl}/auth/v1/login`, { username: username.trim(), password });
      if (!isAuthSession(answer)) throw new Error('resposta de login sem accessToken');
      setPassword('');
      setPhase({ kind: 'idle' });
      // The shell keeps the session from here on: it refreshes the token and keeps it across restarts.
      bus.publish({ topic: LOGIN_TOPICS.set, payload: { session: answer } });
    } catch (error) {
      setPhase({ kind: 'failed', message: loginFailureText(error) });
    }
  };

  // The buttons of the platform are not submit buttons: Enter in either field submits.
  const submitOnEnter = (event: KeyboardEvent) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    void submit();
  };

  const field = { padding: '12px 14px', fontSize: 16, borderRadius: 10, border: '1px solid #d9cbbb', width: '100%', boxSizing: 'border-box' } as const;

  return (
    <View
      testID="login-root"
      style={{ minHeight: 480, display: 'flex', alignItems: 'center', justifyContent: 'center', fontFamily: theme?.typography.fontFamilyBody ?? 'system-ui, sans-serif' }}
    >
      <View
        semanticTag="form"
        onSubmit={(event: { preventDefault(): void }) => {
          event.preventDefault();
          void submit();
        }}
        style={{ width: 360, display: 'flex', flexDirection: 'column', gap: 14, padding: 28, background: surface, color: text, borderRadius: 16, boxShadow: '0 12px 32px rgba(40,20,0,0.14)' }}
      >
        <Text semanticTag="h1" style={{ margin: 0, fontSize: 24, fontWeight: 800 }}>
          Entrar no caixa
        </Text>
        <Text style={{ color: muted, fontSize: 14 }}>Identifique-se para abrir o turno.</Text>
        <Input
          testID="login-username"
          accessibilityLabel="Usuário"
          placeholder="Usuário"
          autoFocus
          value={username}
          onChangeText={setUsername}
          onKeyDown={submitOnEnter}
          style={field}
        />
        <Input
          testID="login-password"
          accessibilityLabel="Senha"
          placeholder="Senha"
          inputType="password"
          value={password}
          onChangeText={setPassword}
          onKeyDown={submitOnEnter}
          style={field}
        />
        {phase.kind === 'failed' && (
          <Text testID="login-error" accessibilityRole="alert" style={{ color: '#b00020', fontSize: 14 }}>
            {phase.message}
          </Text>
        )}
        <Button
          testID="login-submit"
          disabled={phase.kind === 'sending'}
          onPress={() => void submit()}
          style={{ padding: '14px 0', fontSize: 17, fontWeight: 700, borderRadius: 10, border: 'none', background: primary, color: onPrimary, cursor: 'pointer' }}
        >
          {phase.kind === 'sending' ? 'Entrando...' : 'Entrar'}
        </Button>
      </View>
    </View>
  );
}
