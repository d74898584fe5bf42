import { usePlatform } from '@mfe/interface';
import { useCallback, useEffect, useRef, useState } from 'react';

import { secureStorage } from './secureStorage';
import { isFailureLine, runStorageSelfTest } from './storageSelfTest';
import * as S from './pairingScreenStyles';

/** Self-test of the encrypted vault, run on mount and on request; a newer run replaces an older one's lines. */
export function StorageDebugPanel() {
  const { View, Text, Button } = usePlatform();
  const [lines, setLines] = useState<string[]>([]);
  const latestRun = useRef(0);

  const run = useCallback(() => {
    const id = ++latestRun.current;
    void runStorageSelfTest(secureStorage).then((result) => {
      if (id === latestRun.current) setLines(result);
    });
  }, []);

  useEffect(() => {
    run();
    // Results that arrive after unmount are dropped.
    return () => {
      latestRun.current += 1;
    };
  }, [run]);

  return (
    <View testID="storage-debug-panel" style={S.panel}>
      <Text style={S.panelHeading}>storage seguro (cofre) — validação</Text>
      <Button testID="storage-debug-rerun" style={S.panelButton} onPress={run}>
        Rodar bateria de novo
      </Button>
      {lines.map((line, index) => (
        <Text key={index} testID="storage-debug-line" style={S.panelLine(isFailureLine(line))}>
          {line}
        </Text>
      ))}
    </View>
  );
}
