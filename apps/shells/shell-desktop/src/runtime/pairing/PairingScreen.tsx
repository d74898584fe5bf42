import { usePlatform, useThemeOptional } from '@mfe/interface';
import type { QRPayload } from '@mfe/pairing';
import { useState } from 'react';

import type { Distribution } from '../distribution';
import {
  codePairingAttempt,
  pairingTitle,
  pastePairingAttempt,
  shownPairingError,
  suggestedPairingHost,
  type PairingAttempt,
} from './pairingScreenRules';
import * as S from './pairingScreenStyles';
import { StorageDebugPanel } from './StorageDebugPanel';

export interface PairingScreenProps {
  onSubmit: (qr: QRPayload) => void;
  /** Message of the last failed pairing. */
  errorMsg?: string | null;
  busy?: boolean;
  distribution?: Distribution | undefined;
}

const INSTRUCTION =
  'Digite o código de 6 dígitos exibido na tela de administração de aparelhos. O código expira em 5 minutos.';
const PASTE_PLACEHOLDER = '{"pairEndpoint":"https://…/device/v1/pair","deviceId":"…","token":"…", …}';

export function PairingScreen({ onSubmit, errorMsg, busy = false, distribution }: PairingScreenProps) {
  const { View, Text, Input, Button } = usePlatform();
  const { accent, onAccent } = S.pairingAccent(useThemeOptional());
  const [code, setCode] = useState('');
  const [pasteShown, setPasteShown] = useState(false);
  const [pasted, setPasted] = useState('');
  const [localError, setLocalError] = useState<string | null>(null);

  const submit = (attempt: PairingAttempt) => {
    setLocalError(null);
    if (attempt.ok) onSubmit(attempt.qr);
    else setLocalError(attempt.message);
  };

  const host = suggestedPairingHost(distribution);
  const error = shownPairingError(localError, errorMsg);

  return (
    <View testID="pairing-screen" style={S.screen}>
      <View style={S.header}>
        <Text semanticTag="h1" style={S.title}>
          {pairingTitle(distribution)}
        </Text>
        <Text style={S.instruction}>{INSTRUCTION}</Text>
        {host !== null && (
          <Text testID="pairing-suggested-host" style={S.hostHint}>
            Host sugerido: {host}
          </Text>
        )}
      </View>

      <View style={S.codeCard}>
        <Input testID="pairing-code-input" value={code} placeholder="000-000" onChangeText={setCode} style={S.codeInput} />
        <Button
          testID="pairing-code-submit"
          disabled={busy}
          style={S.codeButton(accent, onAccent, busy)}
          onPress={() => submit(codePairingAttempt(code))}
        >
          {busy ? 'Pareando…' : 'Parear com código'}
        </Button>
      </View>

      <Button testID="pairing-paste-toggle" style={S.pasteToggle} onPress={() => setPasteShown((shown) => !shown)}>
        {pasteShown ? 'ocultar' : 'ou colar payload de pareamento (avançado)'}
      </Button>

      {pasteShown && (
        <View style={S.pasteCard}>
          <Text style={S.pasteLabel}>Cole o JSON do `qrPayload` (ou a URL completa `brenko://pair?qr=...`):</Text>
          <Input
            testID="pairing-paste-input"
            multiline
            rows={6}
            value={pasted}
            placeholder={PASTE_PLACEHOLDER}
            onChangeText={setPasted}
            style={S.pasteInput}
          />
          <Button
            testID="pairing-paste-submit"
            disabled={busy}
            style={S.pasteButton}
            onPress={() => submit(pastePairingAttempt(pasted))}
          >
            Parear com payload colado
          </Button>
        </View>
      )}

      {error !== null && (
        <View style={S.errorBox}>
          <Text testID="pairing-error" style={S.errorText}>
            {error}
          </Text>
        </View>
      )}

      <StorageDebugPanel />
    </View>
  );
}
