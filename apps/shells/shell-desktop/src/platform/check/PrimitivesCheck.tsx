import { usePlatform, type PickedFile } from '@mfe/interface';
import { useState } from 'react';

import { isPrimitivesCheckRequested } from './primitivesCheckGate';
import { useCheckRequested } from './useCheckRequested';

/**
 * A frame with a header, a side bar and a main region, drawn with the real
 * primitives under the real platform provider, for end-to-end checks of what
 * only the web view can show: overlay placement and file reading.
 */
function PrimitivesCheckScreen() {
  const { View, Text, Overlay, FilePicker, ScrollView } = usePlatform();
  const [picks, setPicks] = useState<PickedFile[]>([]);
  const [drawerOpen, setDrawerOpen] = useState(true);

  return (
    <View testID="primitives-check" style={{ position: 'fixed', inset: 0, zIndex: 40, background: '#f5f5f5', color: '#141414' }}>
      <View semanticTag="header" style={{ height: 64, flexDirection: 'row', alignItems: 'center', gap: 12, padding: '0 16px' }}>
        <Text>Verificação de primitivas</Text>
        {FilePicker && <FilePicker label="Escolher arquivo" onPick={(file) => setPicks((list) => [...list, file])} />}
        <View testID="primitives-check-toggle" onPress={() => setDrawerOpen((open) => !open)}>
          <Text>Painel</Text>
        </View>
      </View>
      <View style={{ flex: 1, flexDirection: 'row', minHeight: 0 }}>
        <View semanticTag="nav" style={{ width: 240 }}>
          <ScrollView testID="primitives-check-nav" style={{ flex: 1 }}>
            <Text>Itens</Text>
          </ScrollView>
        </View>
        <View semanticTag="main" testID="primitives-check-main" data-layout-section="main" style={{ flex: 1, background: '#ffffff' }}>
          {picks.map((pick, index) => (
            <Text key={index} testID="primitives-check-pick" data-pick={JSON.stringify(pick)}>
              {pick.filename}
            </Text>
          ))}
        </View>
      </View>
      {drawerOpen && (
        <Overlay width="50%" onDismiss={() => setDrawerOpen(false)}>
          <View testID="primitives-check-drawer" style={{ flex: 1, background: '#ffffff' }}>
            <Text>Painel lateral</Text>
          </View>
        </Overlay>
      )}
    </View>
  );
}

export function PrimitivesCheck() {
  return useCheckRequested(isPrimitivesCheckRequested) ? <PrimitivesCheckScreen /> : null;
}
