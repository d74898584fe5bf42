import { entryIntegrityFor } from '@mfe/mfe-loader';
import { getInstance, registerGlobalPlugins, type ModuleFederationRuntimePlugin } from '@module-federation/enhanced/runtime';

export const CORS_SCRIPT_PLUGIN_NAME = 'shell-desktop-cors-script-plugin';

/**
 * Proxied scripts load in cross-origin mode so that an error thrown inside a
 * remote reports its real message and stack instead of "Script error.".
 */
export function createCorsScriptPlugin(doc: Document = document): ModuleFederationRuntimePlugin {
  return {
    name: CORS_SCRIPT_PLUGIN_NAME,
    createScript({ url, attrs }) {
      console.log('[cors-plugin] createScript hook chamado para', url);
      if (!url.startsWith('mfeproxy://')) return undefined;
      const script = doc.createElement('script');
      script.src = url;
      script.crossOrigin = 'anonymous';
      // A registry entry may pin its entry script; the web view then refuses any other content.
      const integrity = entryIntegrityFor(url);
      if (integrity) script.integrity = integrity;
      for (const [name, value] of Object.entries(attrs ?? {})) {
        if (name === 'async' || name === 'defer') script[name] = Boolean(value);
        else if (typeof value === 'string' && !script.hasAttribute(name)) script.setAttribute(name, value);
      }
      return script;
    },
  };
}

export function registerCorsScriptPlugin(): void {
  const plugin = createCorsScriptPlugin();
  registerGlobalPlugins([plugin]);
  // The build's own host instance exists already; global plugins reach only later ones.
  getInstance()?.registerPlugins([plugin]);
}
