import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, test, vi } from 'vitest';

import { Button } from './Button';
import { Image } from './Image';
import { InView } from './InView';
import { ScrollView } from './ScrollView';
import { SvgIcon } from './SvgIcon';

describe('Button', () => {
  test('a button of type button whose click calls onPress', () => {
    const onPress = vi.fn();
    render(
      <Button testID="b" accessibilityLabel="Pagar" onPress={onPress}>
        Pagar
      </Button>,
    );
    const button = screen.getByRole('button', { name: 'Pagar' });
    expect(button.getAttribute('type')).toBe('button');
    fireEvent.click(button);
    expect(onPress).toHaveBeenCalledWith();
  });
});

describe('Image', () => {
  test('loading hints reach the element, alt defaults to empty and onError gets no arguments', () => {
    const onError = vi.fn();
    render(<Image src="/logo.png" loading="lazy" fetchPriority="high" srcSet="/logo@2x.png 2x" onError={onError} />);
    const image = document.querySelector('img')!;
    expect([image.getAttribute('alt'), image.getAttribute('loading'), image.getAttribute('fetchpriority'), image.getAttribute('srcset')]).toEqual([
      '',
      'lazy',
      'high',
      '/logo@2x.png 2x',
    ]);
    fireEvent.error(image);
    expect(onError).toHaveBeenCalledWith();
  });
});

describe('ScrollView', () => {
  test.each([
    [false, ['auto', 'hidden', 'column']],
    [true, ['hidden', 'auto', 'row']],
  ])('horizontal %s scrolls on one axis only', (horizontal, [overflowY, overflowX, direction]) => {
    render(<ScrollView testID="s" horizontal={horizontal} style={{ maxHeight: 200 }} />);
    const element = screen.getByTestId('s');
    expect(element.className).toBe('mfe-scroll-hide');
    expect([element.style.overflowY, element.style.overflowX, element.style.flexDirection, element.style.maxHeight]).toEqual([
      overflowY,
      overflowX,
      direction,
      '200px',
    ]);
  });
});

describe('SvgIcon', () => {
  test('defaults, and one path per entry of d', () => {
    const { rerender } = render(<SvgIcon testID="i" d="M0 0L24 24" />);
    const icon = screen.getByTestId('i');
    expect(['width', 'height', 'viewBox', 'fill', 'stroke', 'stroke-width'].map((name) => icon.getAttribute(name))).toEqual([
      '16',
      '16',
      '0 0 24 24',
      'none',
      'currentColor',
      '1.8',
    ]);
    expect(icon.style.flexShrink).toBe('0');
    rerender(<SvgIcon testID="i" d={['M1 1', 'M2 2']} size={24} />);
    expect([...screen.getByTestId('i').querySelectorAll('path')].map((p) => p.getAttribute('d'))).toEqual(['M1 1', 'M2 2']);
    expect(screen.getByTestId('i').getAttribute('width')).toBe('24');
  });
});

describe('InView', () => {
  const observers: { callback: IntersectionObserverCallback; disconnect: ReturnType<typeof vi.fn> }[] = [];

  afterEach(() => {
    observers.length = 0;
    vi.unstubAllGlobals();
  });

  test('calls onVisible once, the first time the element becomes visible, then stops observing', () => {
    vi.stubGlobal(
      'IntersectionObserver',
      class {
        disconnect = vi.fn();
        constructor(callback: IntersectionObserverCallback) {
          observers.push({ callback, disconnect: this.disconnect });
        }
        observe() {}
      },
    );
    const onVisible = vi.fn();
    render(<InView onVisible={onVisible}>linha</InView>);
    const [observer] = observers;
    const report = (isIntersecting: boolean) =>
      act(() => observer!.callback([{ isIntersecting } as IntersectionObserverEntry], {} as IntersectionObserver));

    report(false);
    expect(onVisible).not.toHaveBeenCalled();
    report(true);
    report(true);
    expect(onVisible).toHaveBeenCalledTimes(1);
    expect(observer!.disconnect).toHaveBeenCalled();
  });

  test('without visibility observation it only renders its children', () => {
    vi.stubGlobal('IntersectionObserver', undefined);
    render(<InView onVisible={() => undefined}>linha</InView>);
    expect(screen.getByText('linha')).toBeTruthy();
  });
});
